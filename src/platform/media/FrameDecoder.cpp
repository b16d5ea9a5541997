#include "platform/media/FrameDecoder.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace media {

namespace {

// Pictures decoded beyond the play time: enough to ride out a slow picture or a busy machine.
constexpr size_t picturesAhead = 4;
// Half a microsecond of slack: a time read off a clock lands on a picture's own start.
constexpr double slack = 5e-7;
// A play time this far past the last picture is reached sooner by a seek than by decoding on.
constexpr double seekAhead = 2.0;
constexpr double never = -std::numeric_limits<double>::infinity();

// A settling main loop looks again at whether the picture due is there.
void wakeMainLoop()
{
    fnd::RunLoop::main().post([] {});
}

}

FrameDecoder::FrameDecoder(std::shared_ptr<ArrivingBytes> bytes)
    : m_bytes(std::move(bytes))
    , m_lastTime(never)
    , m_lastSeek(never)
{
    m_thread = std::thread([this] { run(); });
}

FrameDecoder::~FrameDecoder()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_bytes->stop();
    m_thread.join();
}

std::shared_ptr<ui::Image> FrameDecoder::pictureAt(double seconds)
{
    std::lock_guard lock(m_mutex);
    want(seconds);
    if (auto shown = shownAt(seconds)) {
        m_frames.erase(m_frames.begin(), m_frames.begin() + static_cast<std::ptrdiff_t>(*shown));
        m_taken = m_frames.front().image;
    }
    return m_taken;
}

bool FrameDecoder::hasPictureDue(double seconds)
{
    std::lock_guard lock(m_mutex);
    want(seconds);
    if (m_noReader)
        return true;
    if (!needsSeek()) {
        const auto shown = shownAt(seconds);
        if (shown && (*shown + 1 < m_frames.size() || m_ended))
            return true;
        if (!shown && m_ended)
            return true;
    }
    return m_bytes->isWaitingForBytes();
}

void FrameDecoder::want(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0;
    if (seconds == m_target)
        return;
    m_target = seconds;
    // A read that waits for bytes far from the new time would hold the seek back until they came.
    if (m_decoding && needsSeek() && !m_interrupted) {
        m_interrupted = true;
        ++m_interruptions;
        m_bytes->interrupt();
    }
    m_wake.notify_all();
}

std::optional<size_t> FrameDecoder::shownAt(double seconds) const
{
    std::optional<size_t> shown;
    for (size_t i = 0; i < m_frames.size() && m_frames[i].from <= seconds + slack; ++i)
        shown = i;
    return shown;
}

size_t FrameDecoder::framesAhead() const
{
    return static_cast<size_t>(std::count_if(m_frames.begin(), m_frames.end(),
                                             [&](const Frame& frame) { return frame.from > m_target + slack; }));
}

bool FrameDecoder::needsSeek() const
{
    if (!m_opened || m_noReader || m_cannotSeek)
        return false;
    const double target = m_target + slack;
    // The pictures of the last seek are still to come: they serve a time that moves on from it.
    if (m_seekedTo)
        return target < *m_seekedTo || target - *m_seekedTo > seekAhead;
    if (!m_frames.empty() && m_frames.front().from > target)
        return true;   // the time went back before every picture there is
    if (m_frames.empty() && m_lastTime > target)
        return true;
    return !m_ended && target - std::max({ m_lastTime, m_lastSeek, 0.0 }) > seekAhead;
}

FrameDecoder::Step FrameDecoder::nextStep() const
{
    if (needsSeek())
        return Step::Seek;
    if (m_seekedTo)
        return Step::Decode;   // the picture shown where the seek landed
    if (m_ended || framesAhead() >= picturesAhead)
        return Step::Wait;
    return Step::Decode;
}

// Of the pictures up to `seconds` only the one shown then is of use.
void FrameDecoder::keepFrom(double seconds)
{
    if (auto shown = shownAt(seconds))
        m_frames.erase(m_frames.begin(), m_frames.begin() + static_cast<std::ptrdiff_t>(*shown));
}

void FrameDecoder::run()
{
    VideoCodecs* codecs = VideoCodecs::shared();
    std::unique_ptr<FrameReader> reader = codecs ? codecs->openFrames(m_bytes, VideoCodecs::Access::InOrder) : nullptr;
    std::unique_lock lock(m_mutex);
    m_opened = true;
    if (!reader) {
        m_noReader = true;
        lock.unlock();
        wakeMainLoop();
        return;
    }
    bool idle = false;
    while (!m_stop) {
        if (m_interrupted) {
            m_interrupted = false;
            m_bytes->resume();
        }
        const Step step = nextStep();
        if (step == Step::Wait) {
            if (!idle)
                wakeMainLoop();
            idle = true;
            m_wake.wait(lock);
            continue;
        }
        idle = false;
        if (step == Step::Seek) {
            const double target = m_target;
            m_frames.clear();
            m_lastTime = never;
            m_ended = false;
            m_nextIsFirst = false;
            m_decoding = true;
            lock.unlock();
            const bool sought = reader->seek(target);
            lock.lock();
            m_decoding = false;
            m_lastSeek = target;
            if (sought)
                m_seekedTo = target;
            else
                m_cannotSeek = true;
            continue;
        }
        const uint64_t interruptions = m_interruptions;
        m_decoding = true;
        lock.unlock();
        std::optional<TimedPicture> decoded = reader->nextPicture();
        std::shared_ptr<ui::Image> image;
        if (decoded && !decoded->picture.empty())
            image = ui::Image::fromRGBA(decoded->picture.width, decoded->picture.height, std::move(decoded->picture.rgba));
        lock.lock();
        m_decoding = false;
        if (interruptions != m_interruptions || m_stop)
            continue;   // cut short for a seek: what was read is not to be trusted
        if (!decoded) {
            m_ended = true;
            m_seekedTo.reset();
            continue;
        }
        double from = decoded->time;
        if (m_nextIsFirst)
            from = never;
        else if (m_seekedTo)
            from = std::min(*m_seekedTo, decoded->time);
        m_nextIsFirst = false;
        m_seekedTo.reset();
        m_lastTime = decoded->time;
        if (!image)
            continue;
        m_frames.push_back({ from, decoded->time, std::move(image) });
        keepFrom(m_target);
        // The picture after the one due is there: what is due is known.
        if (framesAhead() == 1)
            wakeMainLoop();
    }
}

}
