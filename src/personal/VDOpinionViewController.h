#pragma once

#include "common/XXBasicViewController.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

// Feedback: up to 120 characters of text and a way to reach the host.
class VDOpinionViewController : public XXBasicViewController,
                                public ui::TextViewDelegate,
                                public ui::TextFieldDelegate {
public:
    const char* className() const override { return "VDOpinionViewController"; }

    static constexpr const char* placeholder = "请输入反馈信息，120字以内";
    static constexpr size_t maxLength = 120;
    // Seconds the form takes to move above the keyboard and back.
    static constexpr double liftDuration = 0.23;

    void viewDidLoad() override;

    void textViewDidBeginEditing(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView&) override;
    void textViewDidChange(ui::TextView&) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;

private:
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::Label> numberLabel;
    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::Button> submiteButton;

    // The layout file's views and actions.
    void loadFromNib();
    void submiteButtonClick(ui::Control&);
    void uploadMyOpinions();
    void feedbackReplied(const fnd::Value& reply);
    void showCount();
};
