/*
 * Builds a three-column grid row in code and lays it out. fromNib creates a white background and a
 * button for each column, with the button holding the picture and the title. It also creates four
 * hairline labels and then calls awakeFromNib, which colours the titles and hairlines and turns
 * off interaction on the pictures and backgrounds. layoutSubviews divides the content view's width
 * into thirds and places every column and line from that on each pass.
 */
#include "personal/VDMainTableViewCell.h"

#include "common/ColorAddition.h"

#include <array>

VDMainTableViewCell::VDMainTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDMainTableViewCell> VDMainTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDMainTableViewCell>();
    cell->setFrame({ 0, 0, 375, 125 });
    auto& content = *cell->contentView();
    // Each column: a background, and over it the button that takes the taps, holding the
    // picture and the title.
    auto column = [&](std::shared_ptr<ui::View>& background, std::shared_ptr<ui::ImageView>& image,
                      std::shared_ptr<ui::Label>& title, std::shared_ptr<ui::Button>& button, const char* name) {
        background = std::make_shared<ui::View>();
        background->setBackgroundColor(ui::Color::white());
        image = std::make_shared<ui::ImageView>();
        image->setContentMode(ui::ContentMode::ScaleAspectFit);
        title = std::make_shared<ui::Label>();
        title->setFont(ui::Font::system(14));
        title->setTextAlignment(ui::TextAlignment::Center);
        button = std::make_shared<ui::Button>();
        button->setAccessibilityIdentifier(name);
        // The background is added before the button, so the button lies above it and gets the
        // taps.
        content.addSubview(background);
        content.addSubview(button);
        button->addSubview(image);
        button->addSubview(title);
    };
    // The lambda takes the members by reference, so each call fills the cell's own fields for that
    // column.
    column(cell->leftBgView, cell->leftImageView, cell->leftTitleLabel, cell->leftButton, "leftButton");
    column(cell->middleBgView, cell->middleImageView, cell->middleTitleLabel, cell->middleButton, "middleButton");
    column(cell->rightBgView, cell->rightImageView, cell->rightTitleLabel, cell->rightButton, "rightButton");
    // Pointers to the members let one loop create each hairline in place.
    for (auto* line : { &cell->topLine, &cell->bottomLine, &cell->leftLine, &cell->rightLine }) {
        *line = std::make_shared<ui::Label>();
        content.addSubview(*line);
    }
    // awakeFromNib dereferences every member built above, so it runs last.
    cell->awakeFromNib();
    return cell;
}

void VDMainTableViewCell::awakeFromNib()
{
    for (auto& title : { leftTitleLabel, middleTitleLabel, rightTitleLabel })
        title->setTextColor(colorWithHexString("333333"));
    for (auto& line : { topLine, bottomLine, leftLine, rightLine })
        line->setBackgroundColor(colorWithHexString("dddddd"));
    // A tap anywhere in a column reaches the column's button.
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             leftImageView, middleImageView, rightImageView, leftBgView, middleBgView, rightBgView })
        part->setUserInteractionEnabled(false);
}

void VDMainTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    // Example: a content view 375 by 125 gives columns 125 wide. Each picture is a 36 square at x
    // = (125 - 36) / 2 = 44.5 and y = 62.5 - 30 = 32.5. Each title is a 20-high strip at y = 62.5
    // + 12 = 74.5.
    const double column = area.width() / 3;
    const double height = area.height();
    const std::array<std::shared_ptr<ui::View>, 3> backgrounds { leftBgView, middleBgView, rightBgView };
    const std::array<std::shared_ptr<ui::ImageView>, 3> images { leftImageView, middleImageView, rightImageView };
    const std::array<std::shared_ptr<ui::Label>, 3> titles { leftTitleLabel, middleTitleLabel, rightTitleLabel };
    const std::array<std::shared_ptr<ui::Button>, 3> buttons { leftButton, middleButton, rightButton };
    for (size_t i = 0; i < 3; ++i) {
        const ui::Rect cellRect { column * static_cast<double>(i), 0, column, height };
        backgrounds[i]->setFrame(cellRect);
        buttons[i]->setFrame(cellRect);
        // The picture and title frames are relative to their button, which covers the whole
        // column, so every column uses the same offsets.
        images[i]->setFrame({ (column - 36) / 2, height / 2 - 30, 36, 36 });
        titles[i]->setFrame({ 0, height / 2 + 12, column, 20 });
    }
    const double hair = 0.5;
    topLine->setFrame({ 0, 0, area.width(), hair });
    // The bottom line starts half a point above the bottom, so it stays inside the content view.
    bottomLine->setFrame({ 0, height - hair, area.width(), hair });
    // The two vertical lines sit at one third and two thirds of the width, on the column borders.
    leftLine->setFrame({ column, 0, hair, height });
    rightLine->setFrame({ column * 2, 0, hair, height });
}
