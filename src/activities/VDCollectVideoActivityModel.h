#pragma once

#include "account/XXBasicModel.h"

#include <array>
#include <vector>

// One video activity, from an element of the activity list or the activity's own record.
class VDCollectVideoActivityModel : public XXBasicModel {
public:
    StringValue Id;
    StringValue author;
    StringValue barring;
    StringValue headurl;     // the author's avatar, shown in the list
    StringValue introduce;
    StringValue money;       // budget, without currency sign
    StringValue overtime;    // end of the activity as the list shows it
    StringValue title;
    StringValue showUrl;     // banner picture
    StringValue beginTime;   // "yyyy-MM-dd HH:mm:ss"
    StringValue endTime;     // "yyyy-MM-dd HH:mm:ss"
    StringValue headUrl;     // received, not shown (a distinct key from "headurl")
    StringValue joinCount;   // number of entries as decimal text
    StringValue wantInfo;    // entry requirements; every "$" stands for a line break
    // The participants as the server sent them; each object's "userHead" is an avatar address.
    // Elements are kept whatever their kind: readers take describeMember(element, "userHead").
    std::vector<fnd::Value> joinPerson;

    static const std::array<StringProperty<VDCollectVideoActivityModel>, 14> properties;

    StringValue* stringPropertyForKey(std::string_view key) override;
    void setValueForKey(const fnd::Value& value, const std::string& key) override;

    // `wantInfo` with every "$" turned into a line break.
    std::string wantInfoLines() const;
};
