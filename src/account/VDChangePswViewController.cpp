#include "account/VDChangePswViewController.h"

#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "account/VDChooseLoginOrRegisterViewController.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "common/ServerAction.h"
#include "net/KelHttpRequest.h"
#include "net/MD5.h"
#include "net/ReplyEnvelope.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <any>

void VDChangePswViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    createUI();

    setTitle("修改密码");
    for (auto& label : { oldPswLabel, nePswLabel, certainLabel })
        label->setTextColor(colorWithHexString("333333"));
    for (auto& field : { oldPswTF, nePswTF, certainTF }) {
        field->borderStyle = ui::TextBorderStyle::None;
        field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
        field->keyboardType = ui::KeyboardType::ASCIICapable;
    }
    certainChangeButton->setClipsToBounds(true);
    certainChangeButton->layer()->cornerRadius = 5;
    certainChangeButton->setBackgroundColor(colorWithHexString("f14b83"));

    std::weak_ptr<VDChangePswViewController> weak = self<VDChangePswViewController>();
    textObserver = fnd::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
        [weak](const fnd::Notification& note) {
            auto screen = weak.lock();
            auto* const* field = std::any_cast<ui::TextField*>(&note.object);
            if (!screen || !field)
                return;
            if (*field == screen->nePswTF.get())
                screen->newPasswordTextFieldTextDidChangeOneCI(note);
            else if (*field == screen->oldPswTF.get())
                screen->oldPasswordTextFieldTextDidChangeOneCI(note);
            else if (*field == screen->certainTF.get())
                screen->certainPasswordTextFieldTextDidChangeOneCI(note);
        });
}

void VDChangePswViewController::createUI()
{
    double width = ui::Screen::main().bounds().width();
    auto row = [&](double y, const std::string& caption, const std::string& id, const std::string& labelId,
                   std::shared_ptr<ui::Label>& label, std::shared_ptr<ui::TextField>& field) {
        auto background = std::make_shared<ui::View>(ui::Rect(0, y, width, 44));
        background->setBackgroundColor(ui::Color::white());
        view()->addSubview(background);
        label = std::make_shared<ui::Label>(ui::Rect(15, y, 80, 44));
        label->setAccessibilityIdentifier(labelId);
        label->setText(caption);
        view()->addSubview(label);
        field = std::make_shared<ui::TextField>(ui::Rect(100, y, width - 115, 44));
        field->setAccessibilityIdentifier(id);
        view()->addSubview(field);
    };
    row(84, "旧密码", "oldPswTF", "oldPswLabel", oldPswLabel, oldPswTF);
    oldPswTF->setPlaceholder("请输入旧密码");
    row(138, "新密码", "nePswTF", "nePswLabel", nePswLabel, nePswTF);
    nePswTF->setPlaceholder("请输入新密码");
    numLabel = std::make_shared<ui::Label>(ui::Rect(100, 182, width - 115, 20));
    numLabel->setAccessibilityIdentifier("numLabel");
    numLabel->setFont(ui::Font::system(12));
    numLabel->setTextColor(colorWithHexString("999999"));
    view()->addSubview(numLabel);
    row(206, "确认密码", "certainTF", "certainLabel", certainLabel, certainTF);
    certainTF->setPlaceholder("请再次输入新密码");

    certainChangeButton = std::make_shared<ui::Button>(ui::Rect(30, 290, width - 60, 44));
    certainChangeButton->setAccessibilityIdentifier("certainChangeButton");
    certainChangeButton->setTitle("确认修改");
    certainChangeButton->setTitleColor(ui::Color::white());
    view()->addSubview(certainChangeButton);
    certainChangeButton->addTarget(self<VDChangePswViewController>(),
        &VDChangePswViewController::certainChangeButtonClick, ui::ControlEvent::TouchUpInside);
}

void VDChangePswViewController::oldPasswordTextFieldTextDidChangeOneCI(const fnd::Notification&)
{
    if (accountCutField(*oldPswTF, passwordMaxLength))
        oldPswTF->endEditing(true);
}

void VDChangePswViewController::newPasswordTextFieldTextDidChangeOneCI(const fnd::Notification&)
{
    size_t length = accountTextLength(nePswTF->text());
    if (length < passwordMinLength)
        numLabel->setText("6-16位");
    else if (length <= passwordMaxLength)
        numLabel->setText("");
    else if (accountCutField(*nePswTF, passwordMaxLength))
        nePswTF->endEditing(true);
}

void VDChangePswViewController::certainPasswordTextFieldTextDidChangeOneCI(const fnd::Notification&)
{
    if (accountCutField(*certainTF, passwordMaxLength))
        certainTF->endEditing(true);
}

std::optional<std::string> VDChangePswViewController::checkPasswords(const std::string& oldPassword,
    const std::string& newPassword, const std::string& confirmation)
{
    if (oldPassword.empty())
        return "请输入您的旧密码";
    if (newPassword.empty())
        return "请输入新密码";
    if (confirmation.empty())
        return "请确认您的新密码";
    size_t oldLength = accountTextLength(oldPassword);
    size_t newLength = accountTextLength(newPassword);
    if (oldLength < passwordMinLength || oldLength > passwordMaxLength)
        return "您输入的旧密码有误";
    if (newLength < passwordMinLength || newLength > passwordMaxLength)
        return "您输入的密码长度不符合要求";
    if (newPassword == oldPassword)
        return "新旧密码不能一样";
    if (confirmation != newPassword)
        return "您输入的确认密码与新密码不一致，请重新输入！";
    return std::nullopt;
}

void VDChangePswViewController::certainChangeButtonClick(ui::Control&)
{
    view()->endEditing(true);
    if (auto problem = checkPasswords(oldPswTF->text(), nePswTF->text(), certainTF->text())) {
        showAlert("提示", *problem);
        if (certainTF->text() != nePswTF->text() && *problem == "您输入的确认密码与新密码不一致，请重新输入！")
            certainTF->setText("");
        return;
    }

    outside::ProgressHUD::dismiss();
    auto action = ServerAction::begin();
    if (!action)
        return;
    std::string uid;
    if (auto user = AppDelegate::shared()->userModel)
        uid = user->uid.value_or("");
    std::string path = accountQuery("user/modifynewpwd",
        { { "uid", uid }, { "oldpwd", MD5(MD5(oldPswTF->text())) }, { "newpwd", MD5(MD5(nePswTF->text())) } });
    auto screen = self<VDChangePswViewController>();
    action->get(
        path, [screen, action](const fnd::Value& reply) { screen->changeReplied(reply, action); },
        [screen](const http::Error&) { screen->changeFailed(); });
}

void VDChangePswViewController::changeFailed()
{
    fnd::RunLoop::main().post([] {
        outside::ProgressHUD::dismiss();
        KelTools::showMessageInBottom("修改失败");
    });
}

void VDChangePswViewController::changeReplied(const fnd::Value& reply, const std::shared_ptr<ServerAction>& action)
{
    std::string code = ReplyEnvelope::errorcode(reply);
    if (code == ErrorCode::Ok) {
        outside::ProgressHUD::showSuccess("修改成功");
        // The sign-out does not depend on this screen: the whole tab-bar hierarchy goes with it.
        auto signedOut = action->hold();
        fnd::RunLoop::main().after(signOutDelay, [signedOut] {
            outside::ProgressHUD::dismiss();
            const bool stored = VDUserModel::storeSignOut(false);
            auto app = AppDelegate::shared();
            if (app->window) {
                auto chooser = std::make_shared<VDChooseLoginOrRegisterViewController>();
                app->window->setRootViewController(std::make_shared<ui::NavigationController>(chooser));
            }
            if (!stored)
                outside::ProgressHUD::showFailure(VDUserModel::signOutNotSavedMessage);
            signedOut();
        });
        return;
    }
    auto screen = self<VDChangePswViewController>();
    fnd::RunLoop::main().post([screen, code] {
        outside::ProgressHUD::dismiss();
        if (code == ErrorCode::WrongPassword)
            screen->showAlert("提示！", "账号或密码有误");
        else if (code == ErrorCode::NoSuchUser)
            screen->showAlert("提示", "用户不存在");
        else
            KelTools::showMessageInBottom("修改失败");
    });
}
