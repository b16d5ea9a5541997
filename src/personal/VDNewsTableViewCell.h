#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A whole message: headline, time and text.
class VDNewsTableViewCell : public ui::TableViewCell {
public:
    explicit VDNewsTableViewCell(std::string reuseIdentifier = "newsCell");
    const char* className() const override { return "VDNewsTableViewCell"; }

    // The cell as its layout file gives it: outlets built, then awakeFromNib.
    static std::shared_ptr<VDNewsTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    // Space above the text and below it (headline, time and margins).
    static constexpr double textTop = 64;
    static constexpr double textBottom = 20;
    static constexpr double textInset = 12;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::Label> dateLabel;
    std::shared_ptr<ui::Label> readedLabel;
};
