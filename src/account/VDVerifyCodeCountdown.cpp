#include "account/VDVerifyCodeCountdown.h"

#include "account/AccountText.h"
#include "common/ColorAddition.h"
#include "common/StringAddition.h"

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
