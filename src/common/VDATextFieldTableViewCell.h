#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

// A form row: title, text field and unit; also the contact row for QQ, WeChat or e-mail.
class VDATextFieldTableViewCell : public ui::TableViewCell {
public:
    explicit VDATextFieldTableViewCell(std::string reuseIdentifier = "VDATextFieldTableViewCell");
    const char* className() const override { return "VDATextFieldTableViewCell"; }

    // The cell as its layout file gives it: outlets built, then awakeFromNib.
    static std::shared_ptr<VDATextFieldTableViewCell> fromNib();

    virtual void awakeFromNib();
    // Presents the row as the contact row of a type: "3" e-mail, "2" WeChat, anything else QQ.
    // The host shows the logo itself.
    void setConnectType(const std::string& type);
    void layoutSubviews() override;

    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> unitLabel;
    std::shared_ptr<ui::ImageView> logoImageView;
    std::optional<std::string> connectType;
};
