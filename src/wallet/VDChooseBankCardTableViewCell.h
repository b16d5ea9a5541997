#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The withdrawal form's destination row: the bank's (or Alipay's) logo and name and the number,
// or a prompt while no known destination is set.
class VDChooseBankCardTableViewCell : public ui::TableViewCell {
public:
    explicit VDChooseBankCardTableViewCell(std::string reuseIdentifier = "VDChooseBankCardTableViewCell");
    const char* className() const override { return "VDChooseBankCardTableViewCell"; }

    static std::shared_ptr<VDChooseBankCardTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> bankNameLabel;
    std::shared_ptr<ui::Label> cardNumLabel;
    std::shared_ptr<ui::ImageView> bankLogoImage;
    std::shared_ptr<ui::Label> chooseCardNum;

    const std::string& type() const { return m_type; }
    // Shows the destination: logo and name for the known banks and Alipay, else the prompt.
    void setType(const std::string& type);

private:
    std::string m_type;
};
