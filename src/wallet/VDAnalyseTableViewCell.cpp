/*
 * Builds the month's income-analysis cell in code. fromNib creates every subview, awakeFromNib
 * colours them, layoutSubviews places them by the content width, and setCount decides whether the
 * legend rows, the pie area or the no-data label show. Each swatch and legend label share an
 * index. Only the first legendRows pairs are ever shown; the others are hidden once in
 * awakeFromNib and stay hidden, because setCount touches only the first legendRows. The pie itself
 * (roundView) is not made here: the owner adds it into mainView.
 */
#include "wallet/VDAnalyseTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/foundation/DecimalNumber.h"
#include "platform/ui/Screen.h"

#include <charconv>

VDAnalyseTableViewCell::VDAnalyseTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDAnalyseTableViewCell> VDAnalyseTableViewCell::fromNib()
{
    const double w = ui::Screen::main().bounds().width();
    auto cell = std::make_shared<VDAnalyseTableViewCell>();
    // The pie area is w*5/8 tall under a 40-point header, with the legend below it: a 375-wide
    // screen gives 234.375 + 151 = 385.375. The balance screen uses the same formula for this
    // row's height.
    cell->setFrame({ 0, 0, w, w * 5 / 8 + 151 });
    auto& content = cell->contentView();
    cell->titleLabel = std::make_shared<ui::Label>();
    cell->titleLabel->setText("收入分析");
    cell->titleLabel->setFont(ui::Font::system(16));
    cell->monthButton = std::make_shared<ui::Button>();
    cell->monthButton->setAccessibilityIdentifier("monthButton");
    cell->monthButton->titleLabel()->setFont(ui::Font::system(15));
    cell->monthButton->setClipsToBounds(true);
    cell->monthButton->layer()->cornerRadius = 4;
    cell->monthButton->layer()->borderWidth = 0.5;
    cell->monthButton->layer()->borderColor = colorWithHexString("cccccc");
    cell->yearButton = std::make_shared<ui::Button>();
    cell->yearButton->setAccessibilityIdentifier("yearButton");
    cell->yearButton->titleLabel()->setFont(ui::Font::system(15));
    cell->yearButton->setUserInteractionEnabled(false);
    cell->mainView = std::make_shared<ui::View>();
    cell->mainView->setAccessibilityIdentifier("mainView");
    cell->mainView->setClipsToBounds(true);
    cell->mainView->setBackgroundColor(ui::Color::white());
    cell->noDataLabel = std::make_shared<ui::Label>();
    cell->noDataLabel->setAccessibilityIdentifier("noDataLabel");
    cell->noDataLabel->setTextAlignment(ui::TextAlignment::Center);
    cell->noDataLabel->setFont(ui::Font::system(14));
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->titleLabel, cell->yearButton, cell->monthButton, cell->mainView, cell->noDataLabel })
        content->addSubview(part);
    // images and labels both hold six entries, so the same index is valid in each.
    for (size_t i = 0; i < cell->labels.size(); ++i) {
        cell->images[i] = std::make_shared<ui::Label>();
        cell->labels[i] = std::make_shared<ui::Label>();
        cell->labels[i]->setFont(ui::Font::system(14));
        cell->labels[i]->setAccessibilityIdentifier("label" + std::to_string(i + 1));
        content->addSubview(cell->images[i]);
        content->addSubview(cell->labels[i]);
    }
    // awakeFromNib dereferences every subview, so it can run only after all of them exist.
    cell->awakeFromNib();
    return cell;
}

void VDAnalyseTableViewCell::awakeFromNib()
{
    const auto dark = colorWithHexString("333333");
    titleLabel->setTextColor(dark);
    for (auto& button : { monthButton, yearButton }) {
        button->setTitleColor(dark);
        button->setTitleColor(dark, ui::ControlState::Selected);
    }
    noDataLabel->setTextColor(colorWithHexString("666666"));
    for (size_t i = 0; i < labels.size(); ++i) {
        // Each swatch takes the colour PJNView::colorAt gives for its index.
        images[i]->setBackgroundColor(PJNView::colorAt(i));
        if (i < legendRows) {
            labels[i]->setTextColor(colorWithHexString("666666"));
        } else {
            labels[i]->setHidden(true);
            images[i]->setHidden(true);
        }
    }
}

void VDAnalyseTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    titleLabel->setFrame({ 15, 8, 100, 24 });
    // The year button spans w/2-107 to w/2-47 and the month button starts where it ends, so
    // together they sit just off the centre.
    yearButton->setFrame({ w / 2 - 107, 6, 60, 28 });
    monthButton->setFrame({ w / 2 - 47, 6, 95, 28 });
    mainView->setFrame({ 0, 40, w, w * 5 / 8 });
    // Centred in the pie area: its top is 40 plus half of w*5/8, less half of its own 30-point
    // height.
    noDataLabel->setFrame({ 0, 40 + w * 5 / 16 - 15, w, 30 });
    for (size_t i = 0; i < labels.size(); ++i) {
        // Rows start 48 below the pie's top and are 32 apart; i % legendRows puts the hidden pairs
        // 4 to 6 over rows 1 to 3. For w = 375 the rows start at 282.375, 314.375 and 346.375, and
        // the last ends before the cell's 385.375.
        const double y = 48 + w * 5 / 8 + 32 * static_cast<double>(i % legendRows);
        images[i]->setFrame({ 30, y + 6, 14, 14 });
        labels[i]->setFrame({ 54, y, w - 70, 26 });
    }
}

void VDAnalyseTableViewCell::setCount(const std::string& count)
{
    m_count = count;
    // The count arrives as text and only its leading number counts. For "2", rows 1 and 2 show,
    // row 3 hides and the pie shows.
    const int64_t shown = fnd::DecimalNumber::leading(count).integerValue();
    for (int i = 0; i < legendRows; ++i) {
        images[i]->setHidden(i >= shown);
        labels[i]->setHidden(i >= shown);
    }
    // Zero records hides the pie and shows the no-data label; any other count does the reverse.
    mainView->setHidden(shown == 0);
    noDataLabel->setHidden(shown != 0);
}
