#pragma once

#include "account/XXBasicModel.h"

#include <array>

// One video entered in an activity, from the video lists; handed whole to the video screen.
class VDCollectionVideoInfoModel : public XXBasicModel {
public:
    StringValue Id;
    StringValue imageUrl;    // cover picture
    StringValue nickName;    // the entrant
    StringValue userHead;    // the entrant's avatar
    StringValue videoUrl;
    StringValue addTime;     // as the server formats it
    StringValue actId;       // the activity the video was entered in
    StringValue playNum;     // play count as decimal text
    StringValue title;

    static const std::array<StringProperty<VDCollectionVideoInfoModel>, 9> properties;

    StringValue* stringPropertyForKey(std::string_view key) override;

    bool operator==(const VDCollectionVideoInfoModel&) const = default;
};
