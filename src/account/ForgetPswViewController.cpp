#include "account/ForgetPswViewController.h"

#include "account/AccountQuery.h"
#include "account/VDLoginViewController.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "common/ServerAction.h"
#include "net/KelHttpRequest.h"
#include "net/MD5.h"
#include "net/ReplyEnvelope.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <any>

void ForgetPswViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    createUI();

    setTitle("忘记密码");
    view()->setBackgroundColor(ui::Color::white());
    std::weak_ptr<ForgetPswViewController> weak = self<ForgetPswViewController>();
    textObserver = fnd::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
        [weak](const fnd::Notification& note) {
            if (auto screen = weak.lock())
                screen->textFieldTextDidChangeOneCI(note);
        });
    callBtn->setTitleColor(colorWithHexString("f14b83"));
    setResetButtonState();
    resetPswnBtn->setClipsToBounds(true);
    resetPswnBtn->layer()->cornerRadius = 5;
}

void ForgetPswViewController::createUI()
{
    double width = ui::Screen::main().bounds().width();
    auto fields = VDVerifyCodeCountdown::makeFields(width, "请输入注册时的手机号码", "请设置6-16位新密码");
    phoneTF = fields.phoneTF;
    codeTF = fields.codeTF;
    getCodeButton = fields.getCodeButton;
    passwordTF = fields.passwordTF;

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

    m_countdown = VDVerifyCodeCountdown::create(fields);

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
    std::weak_ptr<ForgetPswViewController> weak = self<ForgetPswViewController>();
    m_countdown->requestCode(*view(),
        { .path = "user/forgetpwd",
          .refusal = ErrorCode::NoSuchUser,
          .showRefusal =
              [weak] {
                  if (auto screen = weak.lock())
                      screen->showAlert("提示", "用户不存在");
              },
          .showAlert =
              [weak](const std::string& title, const std::string& message) {
                  if (auto screen = weak.lock())
                      screen->showAlert(title, message);
              },
          .codeSent =
              [weak] {
                  if (auto screen = weak.lock())
                      screen->setResetButtonState();
              } });
}

void ForgetPswViewController::resetPasswordButtonClick(ui::Control&)
{
    view()->endEditing(true);
    // The button is enabled only while the form is complete; a tap that slips through does nothing.
    if (!m_countdown->isFormComplete())
        return;
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络");
        return;
    }
    auto action = ServerAction::begin();
    if (!action)
        return;
    std::string path = accountQuery("user/modifypwd",
        { { "phone", phoneTF->text() }, { "code", codeTF->text() }, { "pwd", MD5(MD5(passwordTF->text())) } });
    auto screen = self<ForgetPswViewController>();
    action->get(
        path,
        [screen](const fnd::Value& reply) { fnd::RunLoop::main().post([screen, reply] { screen->resetReplied(reply); }); },
        [screen](const http::Error&) { fnd::RunLoop::main().post([screen] { screen->resetFailed(); }); });
}

void ForgetPswViewController::resetFailed()
{
    outside::ProgressHUD::showFailure("重置失败");
}

void ForgetPswViewController::resetReplied(const fnd::Value& reply)
{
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
