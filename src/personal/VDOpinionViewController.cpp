#include "personal/VDOpinionViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/ServerAction.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"

void VDOpinionViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    loadFromNib();
    setTitle("意见反馈");
    bgView->setClipsToBounds(true);
    bgView->layer()->cornerRadius = 5;
    bgView->layer()->borderWidth = 0.5;
    bgView->layer()->borderColor = colorWithHexString("999999");
    textView->textColor = colorWithHexString("999999");
    textView->setText(placeholder);
    textField->keyboardType = ui::KeyboardType::Default;
    textField->delegate = self<VDOpinionViewController>();
    numberLabel->setTextColor(colorWithHexString("666666"));
    submiteButton->setBackgroundColor(colorWithHexString("f14b83"));
    submiteButton->setClipsToBounds(true);
    submiteButton->layer()->cornerRadius = 5;
}

void VDOpinionViewController::loadFromNib()
{
    const double width = ui::Screen::main().bounds().width();
    bgView = std::make_shared<ui::View>(ui::Rect(15, 79, width - 30, 150));
    bgView->setBackgroundColor(ui::Color::white());
    view()->addSubview(bgView);
    textView = std::make_shared<ui::TextView>(ui::Rect(5, 0, width - 40, 124));
    textView->setAccessibilityIdentifier("textView");
    textView->font = ui::Font::system(15);
    textView->delegate = self<VDOpinionViewController>();
    bgView->addSubview(textView);
    numberLabel = std::make_shared<ui::Label>(ui::Rect(width - 30 - 90, 124, 80, 20));
    numberLabel->setAccessibilityIdentifier("numberLabel");
    numberLabel->setFont(ui::Font::system(12));
    numberLabel->setTextAlignment(ui::TextAlignment::Right);
    numberLabel->setText("0/120");
    bgView->addSubview(numberLabel);

    textField = std::make_shared<ui::TextField>(ui::Rect(15, 244, width - 30, 40));
    textField->setAccessibilityIdentifier("textField");
    textField->setBackgroundColor(ui::Color::white());
    textField->setPlaceholder("请输入您的QQ、微信或手机号");
    textField->font = ui::Font::system(15);
    textField->leftView = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 40));
    textField->leftViewMode = ui::TextFieldViewMode::Always;
    view()->addSubview(textField);

    submiteButton = std::make_shared<ui::Button>(ui::Rect(15, 304, width - 30, 44));
    submiteButton->setAccessibilityIdentifier("submiteButton");
    submiteButton->setTitle("提交");
    submiteButton->setTitleColor(ui::Color::white());
    submiteButton->addTarget(self<VDOpinionViewController>(), &VDOpinionViewController::submiteButtonClick,
                             ui::ControlEvent::TouchUpInside);
    view()->addSubview(submiteButton);
}

void VDOpinionViewController::textViewDidBeginEditing(ui::TextView& text)
{
    if (text.text() == placeholder)
        text.setText("");
}

void VDOpinionViewController::textViewDidEndEditing(ui::TextView& text)
{
    if (text.text().empty())
        text.setText(placeholder);
}

void VDOpinionViewController::textViewDidChange(ui::TextView& text)
{
    if (ui::utf16::length(text.text()) > maxLength) {
        text.resignFirstResponder();
        // Cut where a character starts: half of a pair would be no character at all.
        text.setText(text.text().substr(0, ui::utf16::byteOffset(text.text(), maxLength)));
    }
    showCount();
}

void VDOpinionViewController::showCount()
{
    numberLabel->setText(std::to_string(ui::utf16::length(textView->text())) + "/120");
}

void VDOpinionViewController::textFieldDidBeginEditing(ui::TextField& field)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double room = screen.height() - field.frame().y() - 40;
    if (room >= 300)
        return;
    auto page = view();
    ui::View::animate(liftDuration, [page, screen, room] {
        page->setFrame({ 0, room - 300, screen.width(), screen.height() });
    });
}

void VDOpinionViewController::textFieldDidEndEditing(ui::TextField&)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    auto page = view();
    ui::View::animate(liftDuration, [page, screen] { page->setFrame({ 0, 0, screen.width(), screen.height() }); });
}

void VDOpinionViewController::submiteButtonClick(ui::Control&)
{
    view()->endEditing(true);
    if (textView->text() == placeholder) {
        showAlert("提示！", "请输入反馈内容");
        return;
    }
    if (textField->text().empty()) {
        showAlert("提示！", "请输入您的联系方式");
        return;
    }
    uploadMyOpinions();
}

void VDOpinionViewController::uploadMyOpinions()
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("提示！", "暂无可用网络，请检查网络后重试", {}, "好的", std::nullopt, 0);
        return;
    }
    auto action = ServerAction::begin();
    if (!action)
        return;
    outside::ProgressHUD::dismiss();
    auto user = AppDelegate::shared()->userModel;
    std::string path = accountQuery("platform/feedBack", { { "uId", user ? user->uid.value_or("") : "" },
                                                           { "information", textView->text() },
                                                           { "contact", textField->text() } });
    auto screen = self<VDOpinionViewController>();
    action->get(
        path, [screen](const fnd::Value& reply) { screen->feedbackReplied(reply); },
        [screen](const http::Error&) { screen->feedbackReplied(fnd::Value()); });
}

void VDOpinionViewController::feedbackReplied(const fnd::Value& reply)
{
    if (!ReplyEnvelope::isOk(reply)) {
        outside::ProgressHUD::showFailure("提交失败");
        return;
    }
    outside::ProgressHUD::showSuccess("提交成功");
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
