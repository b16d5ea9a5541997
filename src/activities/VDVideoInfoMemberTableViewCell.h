#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>
#include <vector>

// The activity's participants row: how many took part and the first four avatars; a tap opens
// the entries.
class VDVideoInfoMemberTableViewCell : public ui::TableViewCell {
public:
    explicit VDVideoInfoMemberTableViewCell(std::string reuseIdentifier = "videoInfoMemberCell");
    const char* className() const override { return "VDVideoInfoMemberTableViewCell"; }

    static std::shared_ptr<VDVideoInfoMemberTableViewCell> fromNib();
    void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> label1;
    std::shared_ptr<ui::Label> numberLabel;
    std::shared_ptr<ui::ImageView> imageView1;
    std::shared_ptr<ui::ImageView> imageView2;
    std::shared_ptr<ui::ImageView> imageView3;
    std::shared_ptr<ui::ImageView> imageView4;

    static constexpr int avatarSlots = 4;

    const std::vector<fnd::Value>& imageArr() const { return m_imageArr; }
    // Shows the "userHead" avatars of the first four participants in order; the slots beyond
    // the list are hidden.
    void setImageArr(std::vector<fnd::Value> participants);

private:
    std::array<std::shared_ptr<ui::ImageView>, avatarSlots> slots() const;

    std::vector<fnd::Value> m_imageArr;
};
