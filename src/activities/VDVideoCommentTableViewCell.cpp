/*
 * Builds a comment row in code: a white background that fills the cell, carrying the avatar,
 * nickname, time and a comment that wraps over several lines. fromNib creates the views and then
 * styles them through awakeFromNib. heightForComment measures the text at the same width that
 * layoutSubviews gives the comment label, so the row height and the label frame agree.
 */
#include "activities/VDVideoCommentTableViewCell.h"

#include "common/ColorAddition.h"
#include "common/StringAddition.h"

#include "platform/ui/Layer.h"

VDVideoCommentTableViewCell::VDVideoCommentTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDVideoCommentTableViewCell> VDVideoCommentTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDVideoCommentTableViewCell>("videoCommentCell");
    cell->setFrame({ 0, 0, 375, 80 });
    cell->bgView = std::make_shared<ui::View>();
    cell->bgView->setBackgroundColor(ui::Color::white());
    cell->contentView()->addSubview(cell->bgView);
    cell->headImageView = std::make_shared<ui::ImageView>();
    cell->headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->nameLabel = std::make_shared<ui::Label>();
    cell->nameLabel->setFont(ui::Font::system(13));
    cell->timeLabel = std::make_shared<ui::Label>();
    cell->timeLabel->setFont(ui::Font::system(11));
    cell->timeLabel->setTextAlignment(ui::TextAlignment::Right);
    cell->commentLabel = std::make_shared<ui::Label>();
    cell->commentLabel->setAccessibilityIdentifier("commentLabel");
    cell->commentLabel->setFont(ui::Font::system(12));
    cell->commentLabel->setNumberOfLines(0);
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->headImageView, cell->nameLabel, cell->timeLabel, cell->commentLabel })
        cell->bgView->addSubview(part);
    // Styling runs last because awakeFromNib dereferences every subview created above.
    cell->awakeFromNib();
    return cell;
}

void VDVideoCommentTableViewCell::awakeFromNib()
{
    headImageView->setClipsToBounds(true);
    // This is half of the 25-point avatar side, so the clipped avatar is drawn round.
    headImageView->layer()->cornerRadius = 12.5;
    nameLabel->setTextColor(colorWithHexString("111111"));
    timeLabel->setTextColor(colorWithHexString("999999"));
    commentLabel->setTextColor(colorWithHexString("111111"));
}

double VDVideoCommentTableViewCell::heightForComment(const std::string& comment, double width)
{
    // Measures at width - 55, the comment label's width; e.g. width 375 and a measured height of
    // 30 give 30 × 1.3 + 63 = 102 points.
    return stringSizeHeightWithFontSize(comment, 12, width - 55) * 1.3 + 63;
}

void VDVideoCommentTableViewCell::setComment(const std::string& comment)
{
    m_comment = comment;
    // Keeps the plain text for comment() and shows it with lineSpacing points between lines.
    commentLabel->setAttributedText(comment, {}, lineSpacing);
}

void VDVideoCommentTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    bgView->setFrame({ 0, 0, w, h });
    headImageView->setFrame({ 10, 10, 25, 25 });
    nameLabel->setFrame({ 45, 10, w - 175, 25 });
    timeLabel->setFrame({ w - 130, 10, 120, 25 });
    // Clamped at 0, so a row shorter than 53 points gives the label no height rather than a
    // negative one.
    commentLabel->setFrame({ 45, 43, w - 55, std::max(0.0, h - 53) });
}
