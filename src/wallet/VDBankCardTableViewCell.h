#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A bound card drawn as a card: the bank's background, logo and name, and the number's end.
class VDBankCardTableViewCell : public ui::TableViewCell {
public:
    explicit VDBankCardTableViewCell(std::string reuseIdentifier = "bankCardCell");
    const char* className() const override { return "VDBankCardTableViewCell"; }

    static std::shared_ptr<VDBankCardTableViewCell> fromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> bgImageView;
    std::shared_ptr<ui::ImageView> logoImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> accountLabel;

    const std::string& bankType() const { return m_bankType; }
    // The known banks get their background, logo and name; any other leaves the card as it is.
    void setBankType(const std::string& bankType);

private:
    std::string m_bankType;
};
