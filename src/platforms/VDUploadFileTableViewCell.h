#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A photo row of the application forms: a title and one or two photo buttons. A photo button
// shows the upload prompt until it is selected, and its photo once it is: selected means
// uploaded.
class VDUploadFileTableViewCell : public ui::TableViewCell {
public:
    VDUploadFileTableViewCell();
    const char* className() const override { return "VDUploadFileTableViewCell"; }

    static std::shared_ptr<VDUploadFileTableViewCell> fromNib();
    void awakeFromNib();

    // The second photo button; asking for it shows it (the life-photo row has two photos).
    const std::shared_ptr<ui::Button>& anotherUploadButt();
    void upLoadButtonClick(ui::Control&) { }

    void layoutSubviews() override;

    std::shared_ptr<ui::Button> uploadButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> demoButton;

private:
    std::shared_ptr<ui::Button> m_anotherUploadButt;
};
