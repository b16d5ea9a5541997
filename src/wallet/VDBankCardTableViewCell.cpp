/*
 * Draws one bound bank card as a row. fromNib builds the rounded background, logo, bank name and
 * account label, and layoutSubviews fits them to the content's bounds. setBankType picks the
 * pictures and the name from a fixed table of six banks, matching the name exactly. Any other name
 * clears the pictures and the name, which leaves the plain grey card.
 */
#include "wallet/VDBankCardTableViewCell.h"

#include "platform/ui/Image.h"

#include <array>

namespace {

// The exact name setBankType compares, and the image names of that bank's card background and
// logo.
struct Bank {
    const char* name;
    const char* background;
    const char* logo;
};

constexpr std::array<Bank, 6> banks { {
    { "中国工商银行", "工商卡背景", "工商logo" },
    { "中国建设银行", "建设卡背景", "建设logo" },
    { "中国交通银行", "交通卡背景", "交通logo" },
    { "中国邮政储蓄银行", "邮政储蓄卡背景", "储蓄logo" },
    { "中国银行", "中国卡背景", "中国logo" },
    { "中国农业银行", "农业卡背景", "农业logo" },
} };

}

VDBankCardTableViewCell::VDBankCardTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDBankCardTableViewCell> VDBankCardTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDBankCardTableViewCell>();
    // Only a starting size: layoutSubviews places everything again from the content's real bounds.
    cell->setFrame({ 0, 0, 375, 120 });
    cell->setBackgroundColor(ui::Color::clear());
    auto& content = cell->contentView();
    cell->bgImageView = std::make_shared<ui::ImageView>();
    cell->bgImageView->setClipsToBounds(true);
    cell->bgImageView->layer()->cornerRadius = 8;
    // The grey fill shows wherever no background image is set, as for a bank outside the table.
    cell->bgImageView->setBackgroundColor(ui::Color::rgb255(92, 106, 130));
    cell->logoImageView = std::make_shared<ui::ImageView>();
    cell->logoImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->nameLabel = std::make_shared<ui::Label>();
    cell->nameLabel->setFont(ui::Font::boldSystem(17));
    cell->nameLabel->setTextColor(ui::Color::white());
    cell->accountLabel = std::make_shared<ui::Label>();
    cell->accountLabel->setFont(ui::Font::system(18));
    cell->accountLabel->setTextColor(ui::Color::white());
    cell->accountLabel->setAccessibilityIdentifier("accountLabel");
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->bgImageView, cell->logoImageView, cell->nameLabel, cell->accountLabel })
        content->addSubview(part);
    return cell;
}

void VDBankCardTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    // The card is inset 12 at each side, so a 375-wide content gives a 351-wide card; the account
    // line sits 50 above the bottom.
    bgImageView->setFrame({ 12, 0, area.width() - 24, area.height() });
    logoImageView->setFrame({ 28, 16, 36, 36 });
    nameLabel->setFrame({ 74, 16, area.width() - 100, 36 });
    accountLabel->setFrame({ 28, area.height() - 50, area.width() - 56, 30 });
}

void VDBankCardTableViewCell::setBankType(const std::string& bankType)
{
    m_bankType = bankType;
    for (const auto& bank : banks) {
        // An exact match with no trimming: "工商银行" without the leading "中国" matches no entry and
        // gets the plain card.
        if (bankType == bank.name) {
            bgImageView->setImage(ui::Image::named(bank.background));
            logoImageView->setImage(ui::Image::named(bank.logo));
            nameLabel->setText(bank.name);
            return;
        }
    }
    // A bank without a picture of its own gets the plain card, never the look of the card this
    // row showed before it was reused.
    bgImageView->setImage(nullptr);
    logoImageView->setImage(nullptr);
    nameLabel->setText("");
}
