#include "account/VDLoginViewController.h"

#include "account/AccountField.h"
#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "account/ForgetPswViewController.h"
#include "account/VDRegisterViewController.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "app/VDTabBarViewController.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "common/ServerAction.h"
#include "net/MD5.h"
#include "net/ReplyEnvelope.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <any>

void VDLoginViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    createUI();

    setTitle("登录");
    view()->setBackgroundColor(ui::Color::white());
    loginButton->setBackgroundColor(colorWithHexString("f14b83"));
    loginButton->setClipsToBounds(true);
    loginButton->layer()->cornerRadius = 5;
    for (auto& field : { phoneNumTF, passwordTF }) {
        field->borderStyle = ui::TextBorderStyle::None;
        field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    }
    phoneNumTF->keyboardType = ui::KeyboardType::NumberPad;
    passwordTF->secureTextEntry = true;
    passwordTF->keyboardType = ui::KeyboardType::Default;

    std::weak_ptr<VDLoginViewController> weak = self<VDLoginViewController>();
    textObserver = fnd::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
        [weak](const fnd::Notification& note) {
            if (auto screen = weak.lock())
                screen->textFieldTextDidChangeOneCI(note);
        });

    forgetPswButton->setTitle("忘记密码？");
    forgetPswButton->setTitleColor(colorWithHexString("f14b83"));
    quicklyRegisterButton->setTitleColor(colorWithHexString("f14b83"));
    quicklyRegisterButton->setClipsToBounds(true);
    quicklyRegisterButton->layer()->cornerRadius = 10;
    quicklyRegisterButton->layer()->borderColor = colorWithHexString("f14b83");
    quicklyRegisterButton->layer()->borderWidth = 1;
    phone = "";
}

void VDLoginViewController::createUI()
{
    double width = ui::Screen::main().bounds().width();
    phoneNumTF = makeAccountField({ 30, 100, width - 60, 44 }, "phoneNumTF", "请输入手机号码");
    passwordTF = makeAccountField({ 30, 154, width - 60, 44 }, "passwordTF", "请输入密码");

    forgetPswButton = std::make_shared<ui::Button>(ui::Rect(width - 130, 204, 100, 30));
    forgetPswButton->setAccessibilityIdentifier("forgetPswButton");

    loginButton = std::make_shared<ui::Button>(ui::Rect(30, 250, width - 60, 44));
    loginButton->setAccessibilityIdentifier("loginButton");
    loginButton->setTitle("登录");
    loginButton->setTitleColor(ui::Color::white());

    noAccountLabel = std::make_shared<ui::Label>(ui::Rect(30, 320, 160, 30));
    noAccountLabel->setAccessibilityIdentifier("noAccountLabel");
    noAccountLabel->setText("还没有账号？");
    noAccountLabel->setTextColor(colorWithHexString("999999"));

    quicklyRegisterButton = std::make_shared<ui::Button>(ui::Rect(width - 130, 320, 100, 30));
    quicklyRegisterButton->setAccessibilityIdentifier("quicklyRegisterButton");
    quicklyRegisterButton->setTitle("快速注册");

    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             phoneNumTF, passwordTF, forgetPswButton, loginButton, noAccountLabel, quicklyRegisterButton })
        view()->addSubview(part);

    auto me = self<VDLoginViewController>();
    loginButton->addTarget(me, &VDLoginViewController::loginButtonClick, ui::ControlEvent::TouchUpInside);
    forgetPswButton->addTarget(me, &VDLoginViewController::forgetPasswordButtonClick, ui::ControlEvent::TouchUpInside);
    quicklyRegisterButton->addTarget(me, &VDLoginViewController::registerButtonClick, ui::ControlEvent::TouchUpInside);
}

void VDLoginViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    if (!phone.empty()) {
        phoneNumTF->setText(phone);
        passwordTF->becomeFirstResponder();
        phone = "";
    } else if (accountTextLength(phoneNumTF->text()) > 10) {
        passwordTF->becomeFirstResponder();
    } else {
        phoneNumTF->becomeFirstResponder();
    }
}

void VDLoginViewController::textFieldTextDidChangeOneCI(const fnd::Notification& note)
{
    auto* const* field = std::any_cast<ui::TextField*>(&note.object);
    if (!field || (*field != phoneNumTF.get() && *field != passwordTF.get()))
        return;

    // A number is digits only, whatever was pasted into the field.
    std::string digits = accountDigitsOnly(phoneNumTF->text());
    if (digits != phoneNumTF->text())
        phoneNumTF->setText(digits);
    if (accountCutField(*phoneNumTF, phoneLength))
        phoneNumTF->endEditing(true);
    if (accountCutField(*passwordTF, passwordMaxLength))
        passwordTF->endEditing(true);
}

VDLoginViewController::Check VDLoginViewController::checkLogin(const std::string& phone, const std::string& password)
{
    size_t phoneLen = accountTextLength(phone);
    size_t passwordLen = accountTextLength(password);
    using Outcome = Check::Outcome;
    if (phoneLen == phoneLength && passwordLen >= passwordMinLength && passwordLen <= passwordMaxLength)
        return { Outcome::Send, "", "" };
    if (phoneLen == 0)
        return { Outcome::Alert, "提示！", "请输入手机号码" };
    if (phoneLen < phoneLength)
        return { Outcome::Alert, "提示！", "请输入正确的手机号码" };
    if (passwordLen == 0)
        return { Outcome::Alert, "提示！", "请输入密码" };
    if (passwordLen < passwordMinLength)
        return { Outcome::Alert, "提示！", "密码长度至少为六位" };
    return {};
}

void VDLoginViewController::loginButtonClick(ui::Control&)
{
    view()->endEditing(true);
    Check check = checkLogin(phoneNumTF->text(), passwordTF->text());
    if (check.outcome == Check::Outcome::Alert)
        showAlert(check.title, check.message);
    if (check.outcome != Check::Outcome::Send)
        return;

    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络");
        return;
    }
    // A sign-in is an action like any other: the host stays on this screen until it is answered,
    // and an accepted one is never dropped. Its record is the server's newest word on the user:
    // a record asked before it (by the host signed in before) never replaces it.
    outside::ProgressHUD::dismiss();
    auto action = ServerAction::begin(ServerData::User);
    if (!action)
        return;
    std::string path = accountQuery("user/memberlogin",
        { { "phone", phoneNumTF->text() }, { "pwd", MD5(MD5(passwordTF->text())) } });
    action->get(path, self<VDLoginViewController>(), &VDLoginViewController::loginReplied,
                &VDLoginViewController::loginFailed);
}

void VDLoginViewController::loginReplied(const fnd::Value& reply)
{
    std::string code = ReplyEnvelope::errorcode(reply);
    // A success that names no user is no sign-in: it ends as any other refused login.
    auto user = code == ErrorCode::Ok ? VDUserModel::signedInFrom(ReplyEnvelope::result(reply)) : nullptr;
    if (user) {
        AppDelegate::shared()->userModel = user;
        fnd::RunLoop::main().post([] {
            outside::ProgressHUD::dismiss();
            auto app = AppDelegate::shared();
            if (app->userModel && !app->userModel->archiveToUserDefaults())
                outside::ProgressHUD::showFailure(VDUserModel::notSavedMessage);
            if (app->window)
                app->window->setRootViewController(std::make_shared<VDTabBarViewController>());
        });
    } else if (code == ErrorCode::WrongPassword) {
        showAlert("提示！", "密码有误");
    } else if (code == ErrorCode::LoginBarred) {
        showAlert("提示", "您的账号已被限制登录，如有疑问请与官方工作人员联系！");
    } else if (code == ErrorCode::NoSuchUser) {
        showAlert("提示", "用户不存在");
    } else if (code == ErrorCode::TaskTimedOut) {
        outside::ProgressHUD::showInfo("任务超时，请重试");
    } else {
        showAlert("提示", "请求结果：\n" + code + "\n请重新尝试登录");
    }
}

void VDLoginViewController::loginFailed()
{
    KelTools::showMessageInBottom("网络不稳定，请重试");
}

void VDLoginViewController::forgetPasswordButtonClick(ui::Control&)
{
    view()->endEditing(true);
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ForgetPswViewController>(), true);
}

void VDLoginViewController::registerButtonClick(ui::Control&)
{
    view()->endEditing(true);
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VDRegisterViewController>(), true);
}
