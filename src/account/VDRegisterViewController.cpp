#include "account/VDRegisterViewController.h"

#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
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

namespace {

std::shared_ptr<ui::TextField> makeField(const ui::Rect& frame, const std::string& id, const std::string& placeholder)
{
    auto field = std::make_shared<ui::TextField>(frame);
    field->setAccessibilityIdentifier(id);
    field->setPlaceholder(placeholder);
    field->setBackgroundColor(colorWithHexString("f0f0f0"));
    return field;
}

bool isOffline()
{
    const auto& netState = AppDelegate::shared()->netState;
    return netState && *netState == "0";
}

}

void VDRegisterViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    createUI();

    setTitle("注册");
    view()->setBackgroundColor(ui::Color::white());
    for (auto& field : { phoneTF, codeTF, passwordTF }) {
        field->borderStyle = ui::TextBorderStyle::None;
        field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    }
    std::weak_ptr<VDRegisterViewController> weak = self<VDRegisterViewController>();
    textObserver = fnd::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
        [weak](const fnd::Notification& note) {
            if (auto screen = weak.lock())
                screen->textFieldTextDidChangeOneCI(note);
        });
    passwordTF->secureTextEntry = true;
    phoneTF->keyboardType = ui::KeyboardType::NumberPad;
    codeTF->keyboardType = ui::KeyboardType::NumberPad;
    passwordTF->keyboardType = ui::KeyboardType::ASCIICapable;
    setRegisterAndLoginButtonState();
    getCodeButton->setBackgroundColor(colorWithHexString("f14b83"));
    agreementButton->setTitleColor(colorWithHexString("f14b83"));
    registerAndLoginBtn->setClipsToBounds(true);
    registerAndLoginBtn->layer()->cornerRadius = 5;
}

void VDRegisterViewController::createUI()
{
    double width = ui::Screen::main().bounds().width();
    phoneTF = makeField({ 30, 100, width - 60, 44 }, "phoneTF", "请输入手机号码");
    codeTF = makeField({ 30, 154, width - 170, 44 }, "codeTF", "请输入验证码");
    getCodeButton = std::make_shared<ui::Button>(ui::Rect(width - 130, 154, 100, 44));
    getCodeButton->setAccessibilityIdentifier("getCodeButton");
    getCodeButton->setTitle(VDVerifyCodeCountdown::getCodeTitle);
    getCodeButton->setTitleColor(ui::Color::white());
    passwordTF = makeField({ 30, 208, width - 60, 44 }, "passwordTF", "请设置6-16位密码");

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

    m_countdown = VDVerifyCodeCountdown::create({ phoneTF, codeTF, passwordTF, getCodeButton });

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
    view()->endEditing(true);
    if (auto problem = m_countdown->phoneProblem()) {
        showAlert("提示", *problem);
        return;
    }
    if (!m_countdown->mayRequestCode())
        return;
    if (isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络");
        return;
    }
    getCodeButton->setEnabled(false);
    std::string phone = phoneTF->text();
    std::weak_ptr<VDRegisterViewController> weak = self<VDRegisterViewController>();
    KelHttpRequest::get(
        accountQuery("user/sendcode", { { "phone", phone } }), fnd::Value(),
        [weak, phone](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->codeReplied(phone, reply);
        },
        [weak](const http::Error&) {
            if (auto screen = weak.lock())
                screen->codeFailed();
        });
}

void VDRegisterViewController::codeReplied(const std::string& phone, const fnd::Value& reply)
{
    getCodeButton->setEnabled(true);
    std::string code = ReplyEnvelope::errorcode(reply);
    if (code == ErrorCode::Ok) {
        outside::ProgressHUD::showSuccess("发送成功");
        m_countdown->codeSent(phone);
        setRegisterAndLoginButtonState();
    } else if (code == ErrorCode::UserExists) {
        KelTools::showMessageInCentre("用户已存在");
    } else {
        KelTools::showMessageInBottom("发送失败");
    }
}

void VDRegisterViewController::codeFailed()
{
    getCodeButton->setEnabled(true);
    KelTools::showMessageInBottom("发送失败");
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
    if (isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络");
        return;
    }
    outside::ProgressHUD::dismiss();
    // The spinner blocks the screen until the reply, so a second tap cannot send again.
    outside::ProgressHUD::showHUDAddedTo(view(), true);
    std::string path = accountQuery("user/register",
        { { "phone", phoneTF->text() }, { "code", codeTF->text() }, { "pwd", MD5(MD5(passwordTF->text())) } });
    std::weak_ptr<VDRegisterViewController> weak = self<VDRegisterViewController>();
    KelHttpRequest::get(
        path, fnd::Value(),
        [weak](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->registerReplied(reply);
        },
        [weak](const http::Error&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            outside::ProgressHUD::hideHUDForView(*screen->view(), false);
            fnd::RunLoop::main().post([] { outside::ProgressHUD::showFailure("登录失败"); });
        });
}

void VDRegisterViewController::registerReplied(const fnd::Value& reply)
{
    outside::ProgressHUD::hideHUDForView(*view(), false);
    std::string code = ReplyEnvelope::errorcode(reply);
    if (code == ErrorCode::Ok) {
        outside::ProgressHUD::dismiss();
        auto user = std::make_shared<VDUserModel>();
        user->setValuesForKeysWithDictionary(ReplyEnvelope::result(reply));
        AppDelegate::shared()->userModel = user;
        user->archiveToUserDefaults();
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

void VDRegisterViewController::showAlert(const std::string& title, const std::string& message)
{
    showAlertViewWithTitle(title, message, {}, "知道了", std::nullopt, 0);
}
