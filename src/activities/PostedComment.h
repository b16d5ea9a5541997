#pragma once

#include "activities/VDVideoCommentModel.h"

#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <utility>

// A comment the user posts on a video, as a comment list may give it back once the server has
// stored it: under the id the post's answer carried, or, when it carried none, as a comment of
// the same author and text at the same moment of the video.
struct PostedComment {
    // A server may keep the moment to a tenth of a second only.
    static constexpr double momentTolerance = 0.05;

    PostedComment() = default;
    PostedComment(std::string author, std::string text, double moment)
        : author(std::move(author)), text(std::move(text)), moment(moment)
    {
    }

    std::string author;   // the user's nickname
    std::string text;
    double moment = 0;    // seconds into the video, as sent
    std::string id;       // from the post's answer; "" until then, or when it carries none
    // The user's own row, once the post is accepted.
    std::shared_ptr<VDVideoCommentModel> row;

    // The id an accepted post's answer carries: "Id" of its "result"; "" without one, or when it
    // is blank or 0.
    static std::string idFromReply(const fnd::Value& reply);
    // Whether the listed comment is this one.
    bool isListedAs(const VDVideoCommentModel& listed) const;
};
