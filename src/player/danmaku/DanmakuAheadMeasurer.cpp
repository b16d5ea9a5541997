#include "player/danmaku/DanmakuAheadMeasurer.h"

#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuList.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuTextMeasurer.h"

#include <algorithm>
#include <cmath>

std::size_t DanmakuAheadMeasurer::measure(const DanmakuList& list, float from, float until, float step,
                                          std::size_t perStep) const
{
    if (!std::isfinite(from) || !std::isfinite(until) || !(until > from) || !(step > 0))
        return 0;
    const DanmakuList::Key* keys = list.keys();
    const DanmakuList::Key* end = keys + list.size();
    const auto firstAt = [&](const DanmakuList::Key* begin, float time) {
        return std::lower_bound(begin, end, time, [](const DanmakuList::Key& k, float t) { return k.time < t; });
    };
    const auto steps = static_cast<int>(std::min(std::ceil((until - from) / step), 64.0f));
    const DanmakuList::Key* key = keys;
    std::size_t measured = 0;
    for (int s = 0; s < steps; ++s) {
        const float stepEnd = std::min(from + static_cast<float>(s + 1) * step, until);
        key = firstAt(key, from + static_cast<float>(s) * step);
        for (std::size_t inStep = 0; key != end && key->time < stepEnd && inStep < perStep; ++key, ++inStep) {
            DanmakuBaseModel& model = *list[static_cast<std::size_t>(key - keys)];
            if (!model.text)
                continue;
            if (!measureModel(model))
                return measured;
            ++measured;
        }
    }
    return measured;
}

std::size_t DanmakuAheadMeasurer::measureAdmission(const DanmakuList& list, const StoppedAdmission& admission) const
{
    // The renderer's admission on the list's keys alone.
    const DanmakuList::Key* keys = list.keys();
    std::size_t drawn = admission.drawn;
    std::size_t scrolling = admission.scrolling;
    std::size_t measured = 0;
    for (std::size_t i = admission.start; i < list.size(); ++i) {
        const DanmakuList::Key& key = keys[i];
        const auto step = DanmakuRenderer::admissionStep(key, admission.time, drawn, scrolling, admission.maxShowCount,
                                                         admission.maxLRShowCount);
        if (step == DanmakuRenderer::AdmissionStep::End)
            break;
        if (step == DanmakuRenderer::AdmissionStep::Skip)
            continue;
        ++drawn;
        if (key.isScrolling)
            ++scrolling;
        DanmakuBaseModel& model = *list[i];
        if (!model.text)
            continue;
        if (!measureModel(model))
            return measured;
        ++measured;
    }
    return measured;
}

bool DanmakuAheadMeasurer::measureModel(DanmakuBaseModel& model) const
{
    // A model's text and size never change once it is in a list, so reading them here races
    // with nothing the main thread does; the width goes to the model's field for it (see
    // DanmakuBaseModel::widthAhead), its measured size is left to the main thread. One text at
    // a time under the lock, so that close() waits for one layout at most.
    std::lock_guard lock(m_mutex);
    if (!m_measurer)
        return false;
    model.keepWidthMeasuredAhead(m_measurer->widthOfText(*model.text, model.textSize));
    return true;
}

void DanmakuAheadMeasurer::close()
{
    std::lock_guard lock(m_mutex);
    m_measurer = nullptr;
}
