#include "account/ForgetPswViewController.h"

#include "account/AccountQuery.h"
#include "account/VDLoginViewController.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "net/KelHttpRequest.h"
#include "net/MD5.h"
#include "net/ReplyEnvelope.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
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

void ForgetPswViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    createUI();

    setTitle("忘记密码");
    view()->setBackgroundColor(ui::Color::white());
    for (auto& field : { phoneTF, codeTF, passwordTF }) {
        field->borderStyle = ui::TextBorderStyle::None;
        field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    }
    std::weak_ptr<ForgetPswViewController> weak = self<ForgetPswViewController>();
    textObserver = fnd::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
        [weak](const fnd::Notification& note) {
            if (auto screen = weak.lock())
                screen->textFieldTextDidChangeOneCI(note);
        });
    passwordTF->secureTextEntry = true;
    phoneTF->keyboardType = ui::KeyboardType::NumberPad;
    codeTF->keyboardType = ui::KeyboardType::NumberPad;
    passwordTF->keyboardType = ui::KeyboardType::ASCIICapable;
    getCodeButton->setBackgroundColor(colorWithHexString("f14b83"));
    callBtn->setTitleColor(colorWithHexString("f14b83"));
    setResetButtonState();
    resetPswnBtn->setClipsToBounds(true);
    resetPswnBtn->layer()->cornerRadius = 5;
}

void ForgetPswViewController::createUI()
{
    double width = ui::Screen::main().bounds().width();
    phoneTF = makeField({ 30, 100, width - 60, 44 }, "phoneTF", "请输入注册时的手机号码");
    codeTF = makeField({ 30, 154, width - 170, 44 }, "codeTF", "请输入验证码");
    getCodeButton = std::make_shared<ui::Button>(ui::Rect(width - 130, 154, 100, 44));
    getCodeButton->setAccessibilityIdentifier("getCodeButton");
    getCodeButton->setTitle(VDVerifyCodeCountdown::getCodeTitle);
    getCodeButton->setTitleColor(ui::Color::white());
    passwordTF = makeField({ 30, 208, width - 60, 44 }, "passwordTF", "请设置6-16位新密码");

    resetPswnBtn = std::make_shared<ui::Button>(ui::Rect(30, 280, width - 60, 44));
    resetPswnBtn->setAccessibilityIdentifier("resetPswnBtn");
    resetPswnBtn->setTitle("重置密码");
    resetPswnBtn->setTitleColor(ui::Color::white());

    callBtn = std::make_shared<ui::Button>(ui::Rect(30, 334, width - 60, 30));
    callBtn->setAccessibilityIdentifier("callBtn");
    callBtn->setTitle("联系客服");

    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             phoneTF, codeTF, getCodeButton, passwordTF, resetPswnBtn, callBtn })
        view()->addSubview(part);

    m_countdown = VDVerifyCodeCountdown::create({ phoneTF, codeTF, passwordTF, getCodeButton });

    auto me = self<ForgetPswViewController>();
    getCodeButton->addTarget(me, &ForgetPswViewController::getCodeButtonClick, ui::ControlEvent::TouchUpInside);
    resetPswnBtn->addTarget(me, &ForgetPswViewController::resetPasswordButtonClick, ui::ControlEvent::TouchUpInside);
    callBtn->addTarget(me, &ForgetPswViewController::callCustomerServiceButtonClick, ui::ControlEvent::TouchUpInside);
}

void ForgetPswViewController::textFieldTextDidChangeOneCI(const fnd::Notification& note)
{
    auto* const* field = std::any_cast<ui::TextField*>(&note.object);
    if (!field || (*field != phoneTF.get() && *field != codeTF.get() && *field != passwordTF.get()))
        return;
    m_countdown->filterFields(*view(), *view());
    setResetButtonState();
}

void ForgetPswViewController::setResetButtonState()
{
    m_countdown->updateSendButton(*resetPswnBtn);
}

void ForgetPswViewController::getCodeButtonClick(ui::Control&)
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
    std::weak_ptr<ForgetPswViewController> weak = self<ForgetPswViewController>();
    KelHttpRequest::get(
        accountQuery("user/forgetpwd", { { "phone", phone } }), fnd::Value(),
        [weak, phone](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->codeReplied(phone, reply);
        },
        [weak](const http::Error&) {
            if (auto screen = weak.lock())
                screen->codeFailed();
        });
}

void ForgetPswViewController::codeReplied(const std::string& phone, const fnd::Value& reply)
{
    getCodeButton->setEnabled(true);
    std::string code = ReplyEnvelope::errorcode(reply);
    if (code == ErrorCode::Ok) {
        outside::ProgressHUD::showSuccess("发送成功");
        m_countdown->codeSent(phone);
        setResetButtonState();
    } else if (code == ErrorCode::NoSuchUser) {
        showAlert("提示", "用户不存在");
    } else {
        KelTools::showMessageInBottom("发送失败");
    }
}

void ForgetPswViewController::codeFailed()
{
    getCodeButton->setEnabled(true);
    KelTools::showMessageInBottom("发送失败");
}

void ForgetPswViewController::resetPasswordButtonClick(ui::Control&)
{
    view()->endEditing(true);
    // The button is enabled only while the form is complete; a tap that slips through does nothing.
    if (!m_countdown->isFormComplete())
        return;
    if (isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络");
        return;
    }
    // The spinner blocks the screen until the reply, so a second tap cannot send again.
    outside::ProgressHUD::showHUDAddedTo(view(), true);
    std::string path = accountQuery("user/modifypwd",
        { { "phone", phoneTF->text() }, { "code", codeTF->text() }, { "pwd", MD5(MD5(passwordTF->text())) } });
    std::weak_ptr<ForgetPswViewController> weak = self<ForgetPswViewController>();
    KelHttpRequest::get(
        path, fnd::Value(),
        [weak](const fnd::Value& reply) {
            fnd::RunLoop::main().post([weak, reply] {
                if (auto screen = weak.lock())
                    screen->resetReplied(reply);
            });
        },
        [weak](const http::Error&) {
            fnd::RunLoop::main().post([weak] {
                if (auto screen = weak.lock()) {
                    outside::ProgressHUD::hideHUDForView(*screen->view(), false);
                    outside::ProgressHUD::showFailure("重置失败");
                }
            });
        });
}

void ForgetPswViewController::resetReplied(const fnd::Value& reply)
{
    outside::ProgressHUD::hideHUDForView(*view(), false);
    std::string code = ReplyEnvelope::errorcode(reply);
    if (code == ErrorCode::Ok) {
        outside::ProgressHUD::showSuccess("修改成功");
        auto navigation = navigationController();
        if (!navigation)
            return;
        std::shared_ptr<VDLoginViewController> login;
        for (const auto& screen : navigation->viewControllers()) {
            if (auto found = std::dynamic_pointer_cast<VDLoginViewController>(screen))
                login = found;
        }
        if (login) {
            login->phone = m_countdown->pastPhone().value_or("");
            navigation->popToViewController(login.get(), true);
        } else {
            navigation->popViewController(true);
        }
    } else if (code == ErrorCode::WrongCode) {
        outside::ProgressHUD::dismiss();
        showAlert("提示！", "验证码不正确");
    } else if (code == ErrorCode::UserExists) {
        outside::ProgressHUD::dismiss();
        showAlert("提示！", "用户已存在");
    } else {
        outside::ProgressHUD::showFailure("重置失败");
    }
}

void ForgetPswViewController::callCustomerServiceButtonClick(ui::Control&)
{
    view()->endEditing(true);
    ui::Application::shared().openURL(std::string("tel://") + customerServicePhone);
}

void ForgetPswViewController::showAlert(const std::string& title, const std::string& message)
{
    showAlertViewWithTitle(title, message, {}, "知道了", std::nullopt, 0);
}
