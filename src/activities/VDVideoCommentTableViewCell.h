#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One comment under a video: the author's avatar and name, the time and the text.
class VDVideoCommentTableViewCell : public ui::TableViewCell {
public:
    explicit VDVideoCommentTableViewCell(std::string reuseIdentifier = "");
    const char* className() const override { return "VDVideoCommentTableViewCell"; }

    static std::shared_ptr<VDVideoCommentTableViewCell> fromNib();

    // The row's height for a comment on a screen `width` wide.
    static double heightForComment(const std::string& comment, double width);
    // Points between the lines of a comment.
    static constexpr double lineSpacing = 5;

    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> commentLabel;
    std::shared_ptr<ui::Label> timeLabel;

    const std::string& comment() const { return m_comment; }
    void setComment(const std::string& comment);

    void layoutSubviews() override;

private:
    void awakeFromNib();

    std::string m_comment;
};
