#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The choice of the contact type of the application forms: QQ ("1") or WeChat ("2"); the
// e-mail choice ("3") exists but is hidden.
class VDChooseTypeTableViewCell : public ui::TableViewCell {
public:
    VDChooseTypeTableViewCell();
    const char* className() const override { return "VDChooseTypeTableViewCell"; }

    static std::shared_ptr<VDChooseTypeTableViewCell> fromNib();
    void awakeFromNib();

    // "1", "2" or "3" marks that choice and keeps the code; any other value changes nothing.
    void setType(const std::string& type);
    const std::string& type() const { return m_type; }

    void button1Click(ui::Control&);
    void button2Click(ui::Control&);
    void button3Click(ui::Control&);

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> imageView1, imageView2, imageView3;
    std::shared_ptr<ui::Label> label1, label2, label3;
    std::shared_ptr<ui::Button> button1, button2;

private:
    std::shared_ptr<ui::Button> m_button3;   // the hidden e-mail choice's tap area
    std::string m_type = "1";
};
