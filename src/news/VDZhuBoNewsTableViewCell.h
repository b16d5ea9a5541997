#pragma once

#include "news/VDZhuboNewsModel.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>
#include <string>

// The card of one day of news: a large first item with its title over the picture, then three
// smaller items, each a title beside its picture. Every item is covered by its button.
class VDZhuBoNewsTableViewCell : public ui::TableViewCell {
public:
    static constexpr size_t itemCount = 4;

    explicit VDZhuBoNewsTableViewCell(std::string reuseIdentifier = "");
    const char* className() const override { return "VDZhuBoNewsTableViewCell"; }

    static std::shared_ptr<VDZhuBoNewsTableViewCell> fromNib();

    // The card's height on a screen `width` wide.
    static double heightForWidth(double width);

    std::array<std::shared_ptr<ui::ImageView>, itemCount> imageViews;   // imageView1 to imageView4
    std::array<std::shared_ptr<ui::Label>, itemCount> titleLabels;      // titleLabel1 to titleLabel4
    std::array<std::shared_ptr<ui::Button>, itemCount> buttons;         // button1 to button4
    std::array<std::shared_ptr<ui::View>, itemCount - 1> lines;         // line1 to line3
    std::shared_ptr<ui::View> bgView;

    // Shows the first four items of a day; places without an item stay empty and take no tap.
    void showDay(const VDZhuboNewsModel& day);

    void layoutSubviews() override;

private:
    void awakeFromNib();
};
