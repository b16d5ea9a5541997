#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The six-box entry of a cash password: a hidden field takes the digits, six boxes show a dot
// for each digit typed. The digits themselves never show.
class VDInputPswView : public ui::View {
public:
    static constexpr size_t length = 6;

    // Builds field, cover and boxes; call once the view is held by a shared pointer.
    static std::shared_ptr<VDInputPswView> create(const ui::Rect& frame);
    // The cash-password screens' top: a centred prompt, and the entry `gap` points below the
    // prompt's top, both added to `host`.
    static std::shared_ptr<VDInputPswView> addUnderPrompt(ui::View& host, const std::string& prompt, double gap);
    // The top of a screen that takes the whole cash password before its "完成" is pressed: the
    // prompt "请输入提现密码", the entry under it with its field first responder and handed to
    // `delegate`, and the "完成" button at `buttonTop` (its action is the screen's to add).
    struct WholePasswordForm {
        std::shared_ptr<VDInputPswView> entry;
        std::shared_ptr<ui::Button> certainButton;
    };
    static WholePasswordForm addWholePasswordForm(ui::View& host, const std::shared_ptr<ui::TextFieldDelegate>& delegate,
                                                  double buttonTop);
    const char* className() const override { return "VDInputPswView"; }

    std::vector<std::shared_ptr<ui::Button>> buttonArr;
    // Hosts make it first responder and read its text.
    std::shared_ptr<ui::TextField> pswTF;

    // "0" empties the field and the boxes; anything else does nothing.
    void setNilStr(const std::string& command);
    // All six digits are typed.
    bool isComplete() const { return pswTF->text().size() == length; }

    explicit VDInputPswView(const ui::Rect& frame);

private:
    void build();
    void textFieldTextDidChangeOneCI(ui::TextField& field);
    void markBoxes();

    fnd::NotificationCenter::Token textObserver;
};
