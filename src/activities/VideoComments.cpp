/*
 * Turns a comment-list reply into two parallel lists, the rows and their bullet comments, kept
 * index for index so that take and putBack always move both together. Bullet attributes are
 * comma-joined texts built from a comment's time in milliseconds, two flags, its colour and its
 * id; the user's own comment gets a fixed form. The helpers clamp float and integer conversions,
 * so out-of-range values saturate instead of overflowing.
 */
#include "activities/VideoComments.h"

#include "net/ReplyEnvelope.h"

#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/Utf16.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A float cut to an integer; out-of-range and non-numbers give the nearest bound or 0.
long truncated(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<float>(std::numeric_limits<long>::max()))
        return std::numeric_limits<long>::max();
    if (value <= static_cast<float>(std::numeric_limits<long>::min()))
        return std::numeric_limits<long>::min();
    return static_cast<long>(value);
}

// Saturates a wide count to int, e.g. 3,000,000,000 gives 2147483647.
int clampedInt(long long value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}

VideoComments VideoComments::fromReply(const fnd::Value& reply)
{
    VideoComments list;
    // Whatever number (or flag) the server writes, the user likes the video or he does not; a
    // count corrected by it moves by one at most.
    const auto heart = reply.find("isHeart");
    if (heart != reply.end() && heart->is_boolean())
        list.islike = heart->get<bool>() ? 1 : 0;
    else
        list.islike = ReplyEnvelope::integerMember(reply, "isHeart") != 0 ? 1 : 0;
    list.likeCount = clampedInt(ReplyEnvelope::integerMember(reply, "goodNum"));
    const fnd::Value& result = ReplyEnvelope::result(reply);
    // On a failed reply, a total under 1 or a result that is not a list, only the like state and
    // the count are kept, and both lists stay empty.
    if (!ReplyEnvelope::isOk(reply) || ReplyEnvelope::total(reply) < 1 || !result.is_array())
        return list;
    list.comments.reserve(result.size());
    list.danmakus.reserve(result.size());
    const bool logging = fnd::Logger::enabled();
    for (const auto& element : result) {
        auto comment = std::make_shared<VDVideoCommentModel>();
        // Elements that cannot fill a model are skipped before either list grows, which keeps the
        // two lists the same length.
        if (!comment->setValuesForKeysWithDictionary(element))
            continue;
        std::string p = listedCommentAttributes(element);
        if (logging)
            fnd::Logger::log("pstring == " + p);
        list.danmakus.push_back(DanmakuSource::createWithP(std::move(p), fnd::describeMember(element, "comment")));
        list.comments.push_back(std::move(comment));
    }
    return list;
}

std::string VideoComments::listedCommentAttributes(const fnd::Value& element)
{
    const std::string showTime = fnd::describeMember(element, "showTime");
    const float seconds = fnd::DecimalNumber::leading(showTime).floatValue();
    // E.g. showTime "12.5", colour "ffffff" and Id "7" give 12500 and the text
    // "12500,0,0,ffffff,7".
    const long milliseconds = truncated(seconds * 1000.0f);
    return std::to_string(milliseconds) + ",0,0," + fnd::describeMember(element, "color") + ","
        + fnd::describeMember(element, "Id");
}

std::string VideoComments::ownCommentAttributes(double current, double total)
{
    long milliseconds = truncated(static_cast<float>(current) * 1000.0f + 1000.0f);
    // E.g. at 10 s of a 60 s video the time is 11000; at 59 s of 60 s, 60 < 60.2, so 60000 becomes
    // 59000.
    if (total < current + 1.2)
        milliseconds -= 1000;
    return std::to_string(milliseconds) + ",1,1,fe4b83,0111";
}

std::string VideoComments::cutComment(const std::string& text)
{
    if (ui::utf16::length(text) <= maxCommentLength)
        return text;
    // The unit count is turned into a byte position before substr, because the text is held as
    // bytes.
    return text.substr(0, ui::utf16::byteOffset(text, maxCommentLength));
}

std::optional<VideoComments::Taken> VideoComments::take(const PostedComment& posted)
{
    for (std::size_t index = 0; index < comments.size(); ++index) {
        // Stops at the first match; any later duplicates stay listed.
        if (!posted.isListedAs(*comments[index]))
            continue;
        Taken taken { index, std::move(comments[index]), std::move(danmakus[index]) };
        comments.erase(comments.begin() + static_cast<std::ptrdiff_t>(index));
        danmakus.erase(danmakus.begin() + static_cast<std::ptrdiff_t>(index));
        return taken;
    }
    return std::nullopt;
}

void VideoComments::putBack(Taken taken)
{
    // Clamped so that a list which has shrunk since the take gets the comment at its end; e.g.
    // index 5 into 3 rows goes to position 3.
    const std::size_t index = std::min(taken.index, comments.size());
    comments.insert(comments.begin() + static_cast<std::ptrdiff_t>(index), std::move(taken.comment));
    danmakus.insert(danmakus.begin() + static_cast<std::ptrdiff_t>(index), std::move(taken.danmaku));
}
