#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One bank offered on the choose-bank screen; the selected button marks the chosen one.
class VDChooseBankTableViewCell : public ui::TableViewCell {
public:
    explicit VDChooseBankTableViewCell(std::string reuseIdentifier = "chooseBankCell");
    const char* className() const override { return "VDChooseBankTableViewCell"; }

    static std::shared_ptr<VDChooseBankTableViewCell> fromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> logoImageView;
    std::shared_ptr<ui::Label> bankNameLabel;
    std::shared_ptr<ui::Button> selectButton;
};
