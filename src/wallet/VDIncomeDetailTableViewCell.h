#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One income or expense record: the platform's icon and name, the signed amount, the date.
class VDIncomeDetailTableViewCell : public ui::TableViewCell {
public:
    explicit VDIncomeDetailTableViewCell(std::string reuseIdentifier = "incomeDetailCell");
    const char* className() const override { return "VDIncomeDetailTableViewCell"; }

    static std::shared_ptr<VDIncomeDetailTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::Label> numberLabel;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> dateLabel;
};
