#pragma once

#include "activities/PostedComment.h"
#include "activities/VDVideoCommentModel.h"

#include "platform/foundation/Value.h"
#include "player/danmaku/DanmakuSource.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A video's comments as its screen shows them: the rows of the list and, for each, a bullet
// comment timed where it was posted. Also the bullet comment of a comment the user posts.
struct VideoComments {
    // Longest comment in UTF-16 units.
    static constexpr size_t maxCommentLength = 30;

    std::vector<std::shared_ptr<VDVideoCommentModel>> comments;
    std::vector<std::shared_ptr<DanmakuSource>> danmakus;
    int islike = 0;       // "isHeart" (a number, a numeric text or true / false) read as liked (1) or not (0)
    int likeCount = 0;    // "goodNum"

    // A comment taken out of the list: its row, its bullet comment and where they stood.
    struct Taken {
        std::size_t index = 0;
        std::shared_ptr<VDVideoCommentModel> comment;
        std::shared_ptr<DanmakuSource> danmaku;
    };

    // An ok or "nothing stored" reply of the comment list. The list is read only when "total"
    // is at least 1 and "result" is a list; elements that are no objects are skipped.
    static VideoComments fromReply(const fnd::Value& reply);

    // "time-ms,0,0,colour,id" of a listed comment: its "showTime" in seconds (the leading number
    // of the text, 0 without one) times 1000 in single precision, cut to an integer.
    static std::string listedCommentAttributes(const fnd::Value& element);
    // "time-ms,1,1,fe4b83,0111" of the user's own comment posted at `current` seconds of a video of
    // `total` seconds: a large fixed comment at the top one second later, or at once within the
    // last 1.2 s.
    static std::string ownCommentAttributes(double current, double total);
    // The text cut to its first maxCommentLength UTF-16 units, never inside a character.
    static std::string cutComment(const std::string& text);

    // Takes the first listed comment that is `posted` out of the list, row and bullet comment.
    std::optional<Taken> take(const PostedComment& posted);
    // Puts a taken comment back where it stood.
    void putBack(Taken taken);
};
