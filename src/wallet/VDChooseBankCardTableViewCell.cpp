/*
 * Builds the withdrawal-destination row in code and lays it out by hand. fromNib creates the logo,
 * name, number and prompt views, adds them to the content view and calls awakeFromNib for their
 * text colours. setType looks the type up in the seven-entry logos table: a match shows that name
 * and logo and hides the prompt, and anything else clears both and shows the prompt.
 * layoutSubviews recomputes every frame from the content bounds on each pass.
 */
#include "wallet/VDChooseBankCardTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"

#include <array>
#include <utility>

namespace {

// Destination name → logo.
constexpr std::array<std::pair<const char*, const char*>, 7> logos { {
    { "中国工商银行", "提现工商" },
    { "中国建设银行", "提现建设" },
    { "中国邮政储蓄银行", "提现储蓄" },
    { "中国农业银行", "提现农业" },
    { "中国交通银行", "提现交通" },
    { "中国银行", "提现中国" },
    { "支付宝", "zhifub" },
} };

}

VDChooseBankCardTableViewCell::VDChooseBankCardTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDChooseBankCardTableViewCell> VDChooseBankCardTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDChooseBankCardTableViewCell>();
    // 375 by 70 is only a starting frame. layoutSubviews later sets each subview from the real
    // content bounds.
    cell->setFrame({ 0, 0, 375, 70 });
    auto& content = cell->contentView();
    cell->bankLogoImage = std::make_shared<ui::ImageView>();
    cell->bankLogoImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->bankNameLabel = std::make_shared<ui::Label>();
    cell->bankNameLabel->setFont(ui::Font::system(16));
    cell->bankNameLabel->setAccessibilityIdentifier("bankNameLabel");
    cell->cardNumLabel = std::make_shared<ui::Label>();
    cell->cardNumLabel->setFont(ui::Font::system(14));
    cell->cardNumLabel->setAccessibilityIdentifier("cardNumLabel");
    cell->chooseCardNum = std::make_shared<ui::Label>();
    cell->chooseCardNum->setFont(ui::Font::system(16));
    cell->chooseCardNum->setText("请选择提现到支付宝或银行卡");
    cell->chooseCardNum->setAccessibilityIdentifier("chooseCardNum");
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->bankLogoImage, cell->bankNameLabel, cell->cardNumLabel, cell->chooseCardNum })
        content->addSubview(part);
    // It is called by hand because the cell is built in code. It must come after the labels exist,
    // since it colours them.
    cell->awakeFromNib();
    return cell;
}

void VDChooseBankCardTableViewCell::awakeFromNib()
{
    bankNameLabel->setTextColor(colorWithHexString("333333"));
    cardNumLabel->setTextColor(colorWithHexString("666666"));
    chooseCardNum->setTextColor(colorWithHexString("333333"));
}

void VDChooseBankCardTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    // The logo is a 40-point square, centred vertically: at y 15 in a 70-high row.
    bankLogoImage->setFrame({ 15, (area.height() - 40) / 2, 40, 40 });
    // The name sits just above the middle and the number just below. In a 70-high row, the name is
    // at y 11 (35 - 24) and the number at y 37 (35 + 2).
    bankNameLabel->setFrame({ 65, area.height() / 2 - 24, area.width() - 80, 22 });
    cardNumLabel->setFrame({ 65, area.height() / 2 + 2, area.width() - 80, 20 });
    // By default the prompt covers the whole row and is moved only by the branch below.
    chooseCardNum->setFrame({ 15, 0, area.width() - 30, area.height() });
    if (!chooseCardNum->isHidden() && !cardNumLabel->text().empty()) {
        // A destination without a logo of its own: the prompt above its number, not across it.
        chooseCardNum->setFrame({ 15, area.height() / 2 - 24, area.width() - 30, 22 });
        cardNumLabel->setFrame({ 15, area.height() / 2 + 2, area.width() - 30, 20 });
    }
}

void VDChooseBankCardTableViewCell::setType(const std::string& type)
{
    m_type = type;
    // A new layout is asked for because setType can change the prompt's visibility, which changes
    // the frames.
    setNeedsLayout();
    for (const auto& [name, logo] : logos) {
        // Types are compared as whole strings in table order, and the first equal entry wins.
        if (type == name) {
            bankNameLabel->setText(name);
            bankLogoImage->setImage(ui::Image::named(logo));
            chooseCardNum->setHidden(true);
            return;
        }
    }
    // An unknown or empty type clears the name and logo, so a reused cell shows only the prompt.
    bankNameLabel->setText("");
    bankLogoImage->setImage(nullptr);
    chooseCardNum->setHidden(false);
}
