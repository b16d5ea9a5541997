#include "account/VDVerifyCodeCountdown.h"

#include "account/AccountField.h"
#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "common/StringAddition.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

#include "platform/outside/ProgressHUD.h"

VDVerifyCodeCountdown::Fields VDVerifyCodeCountdown::makeFields(double width, const std::string& phonePlaceholder,
                                                                 const std::string& passwordPlaceholder)
{
    Fields fields;
    fields.phoneTF = makeAccountField({ 30, 100, width - 60, 44 }, "phoneTF", phonePlaceholder);
    fields.codeTF = makeAccountField({ 30, 154, width - 170, 44 }, "codeTF", "请输入验证码");
    fields.passwordTF = makeAccountField({ 30, 208, width - 60, 44 }, "passwordTF", passwordPlaceholder);
    for (auto& field : { fields.phoneTF, fields.codeTF, fields.passwordTF }) {
        field->borderStyle = ui::TextBorderStyle::None;
        field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    }
    fields.phoneTF->keyboardType = ui::KeyboardType::NumberPad;
    fields.codeTF->keyboardType = ui::KeyboardType::NumberPad;
    fields.passwordTF->secureTextEntry = true;
    fields.passwordTF->keyboardType = ui::KeyboardType::ASCIICapable;

    fields.getCodeButton = std::make_shared<ui::Button>(ui::Rect(width - 130, 154, 100, 44));
    fields.getCodeButton->setAccessibilityIdentifier("getCodeButton");
    fields.getCodeButton->setTitle(getCodeTitle);
    fields.getCodeButton->setTitleColor(ui::Color::white());
    fields.getCodeButton->setBackgroundColor(colorWithHexString("f14b83"));
    return fields;
}

std::shared_ptr<VDVerifyCodeCountdown> VDVerifyCodeCountdown::create(const Fields& fields)
{
    return std::shared_ptr<VDVerifyCodeCountdown>(new VDVerifyCodeCountdown(fields));
}

VDVerifyCodeCountdown::VDVerifyCodeCountdown(const Fields& fields)
    : m_phoneTF(fields.phoneTF)
    , m_codeTF(fields.codeTF)
    , m_passwordTF(fields.passwordTF)
    , m_getCodeButton(fields.getCodeButton)
{
}

VDVerifyCodeCountdown::~VDVerifyCodeCountdown()
{
    stop();
}

std::string VDVerifyCodeCountdown::phoneText() const
{
    auto phone = m_phoneTF.lock();
    return phone ? phone->text() : std::string();
}

void VDVerifyCodeCountdown::filterFields(ui::View& view, ui::View& passwordEndsIn)
{
    auto phone = m_phoneTF.lock();
    auto code = m_codeTF.lock();
    auto password = m_passwordTF.lock();
    if (!phone || !code || !password)
        return;

    std::string digits = accountDigitsOnly(phone->text());
    if (digits != phone->text())
        phone->setText(digits);
    std::string cleanCode = stringByRemoveSpaces(stringByRemoveDots(code->text()));
    if (cleanCode != code->text())
        code->setText(cleanCode);

    if (accountCutField(*phone, phoneLength))
        phone->endEditing(true);
    if (m_pastPhone && phone->text() != *m_pastPhone)
        showRestingLook();
    if (accountCutField(*code, codeLength))
        view.endEditing(true);
    if (accountCutField(*password, passwordMaxLength))
        passwordEndsIn.endEditing(true);
}

bool VDVerifyCodeCountdown::isFormComplete() const
{
    auto code = m_codeTF.lock();
    auto password = m_passwordTF.lock();
    if (!code || !password || !m_pastPhone)
        return false;
    return phoneText() == *m_pastPhone && accountTextLength(code->text()) == codeLength
        && accountTextLength(password->text()) >= passwordMinLength;
}

void VDVerifyCodeCountdown::updateSendButton(ui::Button& button) const
{
    bool complete = isFormComplete();
    button.setEnabled(complete);
    button.setBackgroundColor(colorWithHexString(complete ? "f14b83" : "cccccc"));
}

std::optional<std::string> VDVerifyCodeCountdown::phoneProblem() const
{
    std::string phone = phoneText();
    if (phone.empty())
        return std::string("请输入手机号码");
    if (accountTextLength(phone) != phoneLength)
        return std::string("请输入正确手机号码");
    return std::nullopt;
}

bool VDVerifyCodeCountdown::mayRequestCode() const
{
    return !(isCounting() && m_pastPhone && *m_pastPhone == phoneText());
}

void VDVerifyCodeCountdown::requestCode(ui::View& view, const CodeRequest& request)
{
    view.endEditing(true);
    if (auto problem = phoneProblem()) {
        request.showAlert("提示", *problem);
        return;
    }
    if (!mayRequestCode())
        return;
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络");
        return;
    }
    if (auto button = m_getCodeButton.lock())
        button->setEnabled(false);
    std::string phone = phoneText();
    std::weak_ptr<VDVerifyCodeCountdown> weak = weak_from_this();
    KelHttpRequest::get(
        accountQuery(request.path, { { "phone", phone } }), fnd::Value(),
        [weak, phone, request](const fnd::Value& reply) {
            if (auto countdown = weak.lock())
                countdown->codeReplied(phone, reply, request);
        },
        [weak](const http::Error&) {
            if (auto countdown = weak.lock())
                countdown->codeFailed();
        });
}

void VDVerifyCodeCountdown::codeReplied(const std::string& phone, const fnd::Value& reply, const CodeRequest& request)
{
    if (auto button = m_getCodeButton.lock())
        button->setEnabled(true);
    std::string code = ReplyEnvelope::errorcode(reply);
    if (code == ErrorCode::Ok) {
        outside::ProgressHUD::showSuccess("发送成功");
        codeSent(phone);
        request.codeSent();
    } else if (code == request.refusal) {
        request.showRefusal();
    } else {
        KelTools::showMessageInBottom("发送失败");
    }
}

void VDVerifyCodeCountdown::codeFailed()
{
    if (auto button = m_getCodeButton.lock())
        button->setEnabled(true);
    KelTools::showMessageInBottom("发送失败");
}

void VDVerifyCodeCountdown::codeSent(const std::string& phone)
{
    m_pastPhone = phone;
    stop();
    m_secondTime = countdownSeconds;
    std::weak_ptr<VDVerifyCodeCountdown> weak = weak_from_this();
    m_timer = fnd::Timer::scheduled(1.0, true, [weak](fnd::Timer&) {
        if (auto countdown = weak.lock())
            countdown->timeRun();
    });
}

void VDVerifyCodeCountdown::timeRun()
{
    --m_secondTime;
    auto button = m_getCodeButton.lock();
    if (button && m_pastPhone && phoneText() == *m_pastPhone) {
        button->setBackgroundColor(ui::Color::lightGray());
        button->setTitle("剩余" + std::to_string(m_secondTime) + "秒");
    }
    if (m_secondTime <= 0) {
        stop();
        m_secondTime = countdownSeconds;
        showRestingLook();
    }
}

void VDVerifyCodeCountdown::stop()
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

void VDVerifyCodeCountdown::showRestingLook()
{
    if (auto button = m_getCodeButton.lock()) {
        button->setTitle(getCodeTitle);
        button->setBackgroundColor(colorWithHexString("f14b83"));
    }
}
