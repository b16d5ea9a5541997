#pragma once

#include "account/XXBasicModel.h"

#include <array>
#include <memory>

// One of the host's messages.
class VDNewsModel : public XXBasicModel {
public:
    StringValue ID;        // "id"
    StringValue title;
    StringValue content;
    StringValue addTime;   // shown as it comes
    StringValue isRead;    // "0" unread, "1" read

    static const std::array<StringProperty<VDNewsModel>, 4> properties;
    StringValue* stringPropertyForKey(std::string_view key) override;

    // A message from one element of a list reply (an element that is no object gives an empty one).
    static std::shared_ptr<VDNewsModel> fromReply(const fnd::Value& element);
    bool unread() const { return isRead.value_or("") == "0"; }
};
