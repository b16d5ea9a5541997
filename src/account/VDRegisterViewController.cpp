#include "account/VDRegisterViewController.h"

#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "common/ServerAction.h"
#include "common/VDUserAgreementViewController.h"
#include "net/KelHttpRequest.h"
#include "net/MD5.h"
#include "net/ReplyEnvelope.h"
#include "personal/VDSettingUserBasicInfoViewController.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <any>

void VDRegisterViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    createUI();

    setTitle("注册");
    view()->setBackgroundColor(ui::Color::white());
    std::weak_ptr<VDRegisterViewController> weak = self<VDRegisterViewController>();
    textObserver = fnd::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
        [weak](const fnd::Notification& note) {
            if (auto screen = weak.lock())
                screen->textFieldTextDidChangeOneCI(note);
        });
    setRegisterAndLoginButtonState();
    agreementButton->setTitleColor(colorWithHexString("f14b83"));
    registerAndLoginBtn->setClipsToBounds(true);
    registerAndLoginBtn->layer()->cornerRadius = 5;
}

void VDRegisterViewController::createUI()
{
    double width = ui::Screen::main().bounds().width();
    auto fields = VDVerifyCodeCountdown::makeFields(width, "请输入手机号码", "请设置6-16位密码");
    phoneTF = fields.phoneTF;
    codeTF = fields.codeTF;
    getCodeButton = fields.getCodeButton;
    passwordTF = fields.passwordTF;

    registerAndLoginBtn = std::make_shared<ui::Button>(ui::Rect(30, 280, width - 60, 44));
    registerAndLoginBtn->setAccessibilityIdentifier("registerAndLoginBtn");
    registerAndLoginBtn->setTitle("注册并登录");
    registerAndLoginBtn->setTitleColor(ui::Color::white());

    agreementButton = std::make_shared<ui::Button>(ui::Rect(30, 334, width - 60, 30));
    agreementButton->setAccessibilityIdentifier("agreementButton");
    agreementButton->setTitle("《用户协议》");

    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             phoneTF, codeTF, getCodeButton, passwordTF, registerAndLoginBtn, agreementButton })
        view()->addSubview(part);

    m_countdown = VDVerifyCodeCountdown::create(fields);

    auto me = self<VDRegisterViewController>();
    getCodeButton->addTarget(me, &VDRegisterViewController::getCodeButtonClick, ui::ControlEvent::TouchUpInside);
    registerAndLoginBtn->addTarget(me, &VDRegisterViewController::registerAndLoginButtonClick,
        ui::ControlEvent::TouchUpInside);
    agreementButton->addTarget(me, &VDRegisterViewController::agreementButtonClick, ui::ControlEvent::TouchUpInside);
}

void VDRegisterViewController::textFieldTextDidChangeOneCI(const fnd::Notification& note)
{
    auto* const* field = std::any_cast<ui::TextField*>(&note.object);
    if (!field || (*field != phoneTF.get() && *field != codeTF.get() && *field != passwordTF.get()))
        return;
    m_countdown->filterFields(*view(), *passwordTF);
    // The password shows in plain while it is being typed, and is masked again once emptied.
    passwordTF->secureTextEntry = passwordTF->text().empty();
    setRegisterAndLoginButtonState();
}

void VDRegisterViewController::setRegisterAndLoginButtonState()
{
    m_countdown->updateSendButton(*registerAndLoginBtn);
}

void VDRegisterViewController::getCodeButtonClick(ui::Control&)
{
    std::weak_ptr<VDRegisterViewController> weak = self<VDRegisterViewController>();
    m_countdown->requestCode(*view(),
        { .path = "user/sendcode",
          .refusal = ErrorCode::UserExists,
          .showRefusal = [] { KelTools::showMessageInCentre("用户已存在"); },
          .showAlert =
              [weak](const std::string& title, const std::string& message) {
                  if (auto screen = weak.lock())
                      screen->showAlert(title, message);
              },
          .codeSent =
              [weak] {
                  if (auto screen = weak.lock())
                      screen->setRegisterAndLoginButtonState();
              } });
}

VDRegisterViewController::Check VDRegisterViewController::checkRegistration(const std::string& phone,
    const std::optional<std::string>& pastPhone, const std::string& code, const std::string& password)
{
    using Outcome = Check::Outcome;
    size_t passwordLen = accountTextLength(password);
    if (code.empty())
        return { Outcome::Alert, "请输入验证码" };
    if (accountTextLength(code) != VDVerifyCodeCountdown::codeLength)
        return { Outcome::Alert, "验证码必须为六位" };
    if (passwordLen == 0)
        return { Outcome::Alert, "请设置账号密码" };
    if (passwordLen < VDVerifyCodeCountdown::passwordMinLength)
        return { Outcome::Alert, "密码长度至少为六位" };
    if (!pastPhone || phone != *pastPhone || passwordLen > VDVerifyCodeCountdown::passwordMaxLength)
        return {};
    return { Outcome::Send, "" };
}

void VDRegisterViewController::registerAndLoginButtonClick(ui::Control&)
{
    view()->endEditing(true);
    Check check = checkRegistration(phoneTF->text(), m_countdown->pastPhone(), codeTF->text(), passwordTF->text());
    if (check.outcome == Check::Outcome::Alert)
        showAlert("提示！", check.message);
    if (check.outcome != Check::Outcome::Send)
        return;
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络");
        return;
    }
    outside::ProgressHUD::dismiss();
    // As a sign-in: the new user's record is newer than any record asked before it.
    auto action = ServerAction::begin(ServerData::User);
    if (!action)
        return;
    std::string path = accountQuery("user/register",
        { { "phone", phoneTF->text() }, { "code", codeTF->text() }, { "pwd", MD5(MD5(passwordTF->text())) } });
    action->get(path, self<VDRegisterViewController>(), &VDRegisterViewController::registerReplied,
                &VDRegisterViewController::registerFailed);
}

void VDRegisterViewController::registerFailed()
{
    fnd::RunLoop::main().post([] { outside::ProgressHUD::showFailure("登录失败"); });
}

void VDRegisterViewController::registerReplied(const fnd::Value& reply)
{
    std::string code = ReplyEnvelope::errorcode(reply);
    // A success that names no user is no sign-in: it ends as any other refused registration.
    auto user = code == ErrorCode::Ok ? VDUserModel::signedInFrom(ReplyEnvelope::result(reply)) : nullptr;
    if (user) {
        outside::ProgressHUD::dismiss();
        AppDelegate::shared()->userModel = user;
        if (!user->archiveToUserDefaults())
            outside::ProgressHUD::showFailure(VDUserModel::notSavedMessage);
        if (auto navigation = navigationController())
            navigation->pushViewController(std::make_shared<VDSettingUserBasicInfoViewController>(), true);
    } else if (code == ErrorCode::WrongCode) {
        outside::ProgressHUD::dismiss();
        showAlert("提示！", "验证码不正确");
    } else if (code == ErrorCode::UserExists) {
        outside::ProgressHUD::dismiss();
        showAlert("提示！", "用户已存在");
    } else {
        outside::ProgressHUD::showFailure("登录失败");
    }
}

void VDRegisterViewController::agreementButtonClick(ui::Control&)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VDUserAgreementViewController>(), true);
}
