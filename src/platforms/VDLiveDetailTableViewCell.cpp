/*
 * Builds the live record cell in code. fromNib creates the heading, the total, eight grid labels
 * and six hairlines, captions the first four grid labels, then runs awakeFromNib to set the
 * colours. layoutSubviews puts the heading and total in a 36-point top row and splits the rest
 * into a two-by-two grid of caption and value pairs, divided by hairlines. show writes a record's
 * fields into the heading, the total and the four value labels.
 */
#include "platforms/VDLiveDetailTableViewCell.h"

#include "common/ColorAddition.h"
#include "platforms/VDPlatformIncomeModel.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

VDLiveDetailTableViewCell::VDLiveDetailTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDLiveDetailTableViewCell> VDLiveDetailTableViewCell::fromNib(std::string reuseIdentifier)
{
    auto cell = std::make_shared<VDLiveDetailTableViewCell>(std::move(reuseIdentifier));
    // A starting size for the cell; layoutSubviews works from whatever bounds it is given later.
    cell->setFrame({ 0, 0, 375, 100 });
    // The lambda creates the label, stores it into the referenced member, names it, sets its font
    // and adds it to the content view.
    auto add = [&](std::shared_ptr<ui::Label>& label, const char* id, double fontSize) {
        label = std::make_shared<ui::Label>();
        label->setAccessibilityIdentifier(id);
        label->setFont(ui::Font::system(fontSize));
        cell->contentView()->addSubview(label);
    };
    add(cell->dateLabel, "dateLabel", 15);
    add(cell->totalMoneyLabel, "totalMoneyLabel", 15);
    cell->totalMoneyLabel->setTextAlignment(ui::TextAlignment::Right);
    add(cell->label1, "label1", 13);
    add(cell->label2, "label2", 13);
    add(cell->label3, "label3", 13);
    add(cell->label4, "label4", 13);
    add(cell->label5, "label5", 13);
    add(cell->label6, "label6", 13);
    add(cell->label7, "label7", 13);
    add(cell->label8, "label8", 13);
    cell->label1->setText("直播天数：");
    cell->label2->setText("直播时长：");
    cell->label3->setText("保底收入：");
    cell->label4->setText("提成收入：");
    // The hairlines are text-free labels. Their font size does nothing visible, and awakeFromNib
    // gives them a grey background so they show as lines.
    add(cell->lineLabel1, "lineLabel1", 1);
    add(cell->lineLabel2, "lineLabel2", 1);
    add(cell->lineLabel3, "lineLabel3", 1);
    add(cell->lineLabel4, "lineLabel4", 1);
    add(cell->lineLabel5, "lineLabel5", 1);
    add(cell->lineLabel6, "lineLabel6", 1);
    cell->awakeFromNib();
    return cell;
}

void VDLiveDetailTableViewCell::awakeFromNib()
{
    setBackgroundColor(ui::Color::white());
    contentView()->setBackgroundColor(ui::Color::white());
    // Looping over pointers reaches the members themselves. Both loops require that fromNib has
    // already built every label.
    for (auto* line : { &lineLabel1, &lineLabel2, &lineLabel3, &lineLabel4, &lineLabel5, &lineLabel6 })
        (*line)->setBackgroundColor(colorWithHexString("dddddd"));
    for (auto* label : { &label1, &label2, &label3, &label4, &label5, &label6, &label7, &label8 })
        (*label)->setTextColor(colorWithHexString("666666"));
    dateLabel->setTextColor(colorWithHexString("f14b83"));
    totalMoneyLabel->setTextColor(colorWithHexString("f14b83"));
}

void VDLiveDetailTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    const double height = contentView()->bounds().height();
    const double half = width / 2;
    const double headHeight = 36;
    // The two grid rows share the height left below the heading. A 100-point cell gives two
    // 32-point rows.
    const double rowHeight = (height - headHeight) / 2;

    dateLabel->setFrame({ 15, 0, half - 15, headHeight });
    totalMoneyLabel->setFrame({ half, 0, half - 15, headHeight });
    // A caption and its value share one half of a grid row.
    auto place = [&](ui::Label& caption, ui::Label& value, int column, int row) {
        const double x = column * half + 15;
        const double y = headHeight + row * rowHeight;
        caption.setFrame({ x, y, 72, rowHeight });
        value.setFrame({ x + 72, y, half - 87, rowHeight });
    };
    place(*label1, *label5, 0, 0);
    place(*label2, *label6, 1, 0);
    place(*label3, *label7, 0, 1);
    place(*label4, *label8, 1, 1);

    // These are the top edge, the line under the heading, the line between the grid rows, a
    // vertical divider in each grid row inset 8 points at both ends, and the bottom edge.
    lineLabel1->setFrame({ 0, 0, width, 0.5 });
    lineLabel2->setFrame({ 15, headHeight, width - 30, 0.5 });
    lineLabel3->setFrame({ 15, headHeight + rowHeight, width - 30, 0.5 });
    lineLabel4->setFrame({ half, headHeight + 8, 0.5, rowHeight - 16 });
    lineLabel5->setFrame({ half, headHeight + rowHeight + 8, 0.5, rowHeight - 16 });
    lineLabel6->setFrame({ 0, height - 0.5, width, 0.5 });
}

void VDLiveDetailTableViewCell::setSelected(bool selected, bool animated)
{
    // Adds nothing to the base behaviour.
    ui::TableViewCell::setSelected(selected, animated);
}

void VDLiveDetailTableViewCell::show(const VDPlatformIncomeModel& record)
{
    // A missing field shows as empty text. The total still reads "合计：元" when its amount is
    // missing.
    dateLabel->setText(record.liveName.value_or(""));
    totalMoneyLabel->setText("合计：" + record.totalMoney.value_or("") + "元");
    label5->setText(record.liveDay.value_or(""));
    label6->setText(record.liveTime.value_or(""));
    label7->setText(record.floorMoney.value_or(""));
    label8->setText(record.addMoney.value_or(""));
}
