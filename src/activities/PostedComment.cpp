/*
 * Reads the comment id from a post's reply and decides whether a listed comment is the posted one.
 * The id is used when there is one; otherwise author, text and video moment must all match.
 */
#include "activities/PostedComment.h"

#include "net/ReplyEnvelope.h"

#include "platform/foundation/DecimalNumber.h"

#include <cmath>

std::string PostedComment::idFromReply(const fnd::Value& reply)
{
    const fnd::Value& result = ReplyEnvelope::result(reply);
    if (!result.is_object())
        return "";
    const auto found = result.find("Id");
    if (found == result.end() || !(found->is_string() || found->is_number()))
        return "";
    std::string id = fnd::describe(*found);
    // A blank id names no comment, nor does 0: no comment is stored under it.
    const auto first = id.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const auto last = id.find_last_not_of(" \t\r\n");
    // The id is returned untrimmed. "  007 " gives first 2 and last 4, and the first non-zero is
    // at 4, which is not past last, so it is kept. "000" has no non-zero, and npos exceeds last,
    // so it gives "".
    return id.find_first_not_of('0', first) > last ? "" : id;
}

bool PostedComment::isListedAs(const VDVideoCommentModel& listed) const
{
    if (!id.empty())
        return listed.Id == id;
    if (listed.nickName.value_or("") != author || listed.comment.value_or("") != text)
        return false;
    const fnd::DecimalNumber shown = fnd::DecimalNumber::leading(listed.showTime.value_or(""));
    // The extra 1e-6 absorbs floating-point error, so a shown 12.35 against a sent 12.3 still
    // falls within the 0.05 tolerance.
    return shown.found() && std::fabs(shown.value() - moment) <= momentTolerance + 1e-6;
}
