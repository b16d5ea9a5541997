#pragma once

#include "common/DVOColorSwitch.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The information row of the video screen: the entrant, the title, the plays, the like button
// with its heart and count, the share button and the bullet-comment switch.
class VDAVideoInfoTableViewCell : public ui::TableViewCell {
public:
    explicit VDAVideoInfoTableViewCell(std::string reuseIdentifier = "");
    const char* className() const override { return "VDAVideoInfoTableViewCell"; }

    static std::shared_ptr<VDAVideoInfoTableViewCell> fromNib();

    // The title's colour for a type (0 to 4; any other value has the sixth colour).
    static const char* colorForType(int type);

    int type() const { return m_type; }
    void setType(int type);
    int isLike() const { return m_isLike; }
    // 0 shows the empty heart; any other value the full one, which pulses once.
    void setIsLike(int isLike);

    std::shared_ptr<ui::ImageView> likeImageView;
    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> lookLabel;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> playNumLabel;
    std::shared_ptr<ui::Label> likeNumLabel;
    std::shared_ptr<ui::Label> shareLabel;
    std::shared_ptr<ui::Button> likeButton;
    std::shared_ptr<ui::Button> shareButton;
    std::shared_ptr<DVOColorSwitch> switchDanmku;

    void layoutSubviews() override;

private:
    void awakeFromNib();

    int m_type = 0;
    int m_isLike = 0;
};
