#pragma once

#include "account/XXBasicModel.h"

#include <array>
#include <vector>

// One element of the hosts' news feed, used at two levels: a day group (its `addTime` is the
// day, its `newsArr` the day's items) and a news item (`Id`, `imageUrl`, `title`).
class VDZhuboNewsModel : public XXBasicModel {
public:
    StringValue Id;
    StringValue addTime;
    StringValue imageUrl;
    StringValue title;
    // The day's items. A reply's "dayNews" is no property: the feed turns it into this list
    // (dayGroupFromDictionary).
    std::vector<VDZhuboNewsModel> newsArr;

    static const std::array<StringProperty<VDZhuboNewsModel>, 4> properties;

    StringValue* stringPropertyForKey(std::string_view key) override;

    // A day group filled from one element of the news list, with one item per object of its
    // "dayNews" list, in reply order. Elements of "dayNews" that are no objects are skipped.
    static VDZhuboNewsModel dayGroupFromDictionary(const fnd::Value& dictionary);
    // One day group per object of a news list's "result", in reply order; a "result" that is
    // no list gives none.
    static std::vector<VDZhuboNewsModel> dayGroupsFromResult(const fnd::Value& result);
};
