#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// One video of the discover tab's grid: the cover with its title and a colour tag, the
// entrant's avatar and nickname.
class VDVideoListCollectionViewCell : public ui::CollectionViewCell {
public:
    explicit VDVideoListCollectionViewCell(std::string reuseIdentifier = "");
    const char* className() const override { return "VDVideoListCollectionViewCell"; }

    static std::shared_ptr<VDVideoListCollectionViewCell> fromNib();

    // The colour of the tag for an item type (0 to 4; anything else has the sixth colour).
    static const char* colorForType(int type);

    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> playImageView;
    std::shared_ptr<ui::ImageView> videoImageView;
    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::ImageView> colorImageView;
    // The like controls are kept hidden.
    std::shared_ptr<ui::Label> countLabel;
    std::shared_ptr<ui::Button> likeButton;
    std::shared_ptr<ui::Button> heartButt;

    int type() const { return m_type; }
    void setType(int type);
    bool isLiked() const { return m_isLiked; }
    void setIsLiked(bool liked);

    void layoutSubviews() override;

private:
    void awakeFromNib();

    int m_type = 0;
    bool m_isLiked = false;
};
