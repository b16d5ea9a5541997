#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The card list's last row: add a card.
class VDAddCardTableViewCell : public ui::TableViewCell {
public:
    explicit VDAddCardTableViewCell(std::string reuseIdentifier = "addCardCell");
    const char* className() const override { return "VDAddCardTableViewCell"; }

    static std::shared_ptr<VDAddCardTableViewCell> fromNib();
};
