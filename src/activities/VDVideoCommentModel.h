#pragma once

#include "account/XXBasicModel.h"

#include <array>

// One comment of a video, from the comment list, or one the user has just posted.
class VDVideoCommentModel : public XXBasicModel {
public:
    StringValue Id;
    StringValue addTime;     // shown as it is ("刚刚" for a comment just posted)
    StringValue comment;
    StringValue nickName;
    StringValue userHead;
    StringValue color;       // bullet-comment colour, six hex digits
    StringValue showTime;    // appearance time in the video, seconds as text

    static const std::array<StringProperty<VDVideoCommentModel>, 7> properties;

    StringValue* stringPropertyForKey(std::string_view key) override;

    bool operator==(const VDVideoCommentModel&) const = default;
};
