#pragma once

#include "platform/foundation/Timer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The SMS-code half of the registration and the password reset: the phone, code and password
// fields, the get-code button with its code request and 60-second countdown, and the rule that
// enables the screen's send button. The screen owns it; the timer holds it weakly, so closing the screen
// ends the count.
class VDVerifyCodeCountdown : public std::enable_shared_from_this<VDVerifyCodeCountdown> {
public:
    static constexpr int countdownSeconds = 60;
    static constexpr size_t phoneLength = 11;
    static constexpr size_t codeLength = 6;
    static constexpr size_t passwordMinLength = 6;
    static constexpr size_t passwordMaxLength = 16;
    static constexpr const char* getCodeTitle = "获取验证码";

    struct Fields {
        std::shared_ptr<ui::TextField> phoneTF;
        std::shared_ptr<ui::TextField> codeTF;
        std::shared_ptr<ui::TextField> passwordTF;
        std::shared_ptr<ui::Button> getCodeButton;
    };
    // The form's views laid out for a screen `width` wide, with the screen's own hints: grey
    // borderless fields that clear while edited, number pads for the phone and the code, an
    // ASCII keyboard for the masked password, and the get-code button on the accent colour.
    static Fields makeFields(double width, const std::string& phonePlaceholder,
                             const std::string& passwordPlaceholder);
    static std::shared_ptr<VDVerifyCodeCountdown> create(const Fields& fields);
    ~VDVerifyCodeCountdown();
    VDVerifyCodeCountdown(const VDVerifyCodeCountdown&) = delete;
    VDVerifyCodeCountdown& operator=(const VDVerifyCodeCountdown&) = delete;

    // After any edit: the phone keeps its digits and at most 11 of them (the phone field stops
    // editing at the cut), the code loses spaces and dots and keeps at most 6 (the whole `view`
    // stops editing), a number other than the one that got the code gives the get-code button
    // its resting look back, and the password keeps at most 16 characters (`passwordEndsIn`
    // stops editing at the cut).
    void filterFields(ui::View& view, ui::View& passwordEndsIn);

    // The number got a code here, the code is complete and the password long enough.
    bool isFormComplete() const;
    // Enabled on the accent colour exactly when the form is complete, else grey and disabled.
    void updateSendButton(ui::Button& button) const;

    // What is wrong with the number for a code request ("请输入手机号码", "请输入正确手机号码"),
    // or nothing.
    std::optional<std::string> phoneProblem() const;
    // A number gets one code per countdown; once it ran out the same number may ask again.
    bool mayRequestCode() const;

    // How one screen asks for a code: where the request goes, the one refusal it has its own
    // message for, and how it shows an alert. The callbacks hold the screen weakly.
    struct CodeRequest {
        std::string path;
        std::string_view refusal;
        std::function<void()> showRefusal;
        std::function<void(const std::string& title, const std::string& message)> showAlert;
        // After a code went out: the screen's send button may now be enabled.
        std::function<void()> codeSent;
    };
    // A tap on the get-code button: the keyboard goes away in `view`, a wrong number is said in
    // an alert under "提示", a number still counting down asks nothing, no network is said in
    // the toast "暂无可用网络"; otherwise the button waits disabled while the request runs.
    void requestCode(ui::View& view, const CodeRequest& request);
    // The reply to that request for `phone`: "发送成功" and the countdown on success, the
    // screen's own message for its refusal, else the toast "发送失败".
    void codeReplied(const std::string& phone, const fnd::Value& reply, const CodeRequest& request);
    // No reply: the toast "发送失败".
    void codeFailed();

    // The server sent a code to `phone` (the number the request was made for, even if the field
    // was edited while it ran): it becomes the number the form belongs to, and the countdown
    // starts again from 60.
    void codeSent(const std::string& phone);
    // One second of the countdown.
    void timeRun();
    void stop();

    bool isCounting() const { return m_timer != nullptr; }
    int secondTime() const { return m_secondTime; }
    const std::optional<std::string>& pastPhone() const { return m_pastPhone; }

    // The get-code button's look while no count shows.
    void showRestingLook();

private:
    explicit VDVerifyCodeCountdown(const Fields& fields);
    std::string phoneText() const;

    std::weak_ptr<ui::TextField> m_phoneTF;
    std::weak_ptr<ui::TextField> m_codeTF;
    std::weak_ptr<ui::TextField> m_passwordTF;
    std::weak_ptr<ui::Button> m_getCodeButton;
    std::shared_ptr<fnd::Timer> m_timer;
    std::optional<std::string> m_pastPhone;
    int m_secondTime = countdownSeconds;
};
