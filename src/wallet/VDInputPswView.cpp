/*
 * Builds the six-box cash-password entry and the prompt and "完成" button that the cash-password
 * screens place above and below it. A hidden number-pad field takes the digits; a white, bordered
 * cover with separators and six boxes lies over it. Each text change is filtered down to at most
 * six digits, and the first boxes, one per digit, are marked. setNilStr and markBoxes keep the
 * boxes in step when the text is cleared.
 */
#include "wallet/VDInputPswView.h"

#include "account/AccountText.h"
#include "common/ColorAddition.h"
#include "wallet/WalletRequest.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<VDInputPswView> VDInputPswView::create(const ui::Rect& frame)
{
    auto view = std::make_shared<VDInputPswView>(frame);
    // build calls shared_from_this, so it can only run once make_shared owns the view.
    view->build();
    return view;
}

std::shared_ptr<VDInputPswView> VDInputPswView::addUnderPrompt(ui::View& host, const std::string& prompt, double gap)
{
    const double w = ui::Screen::main().bounds().width();
    auto label = std::make_shared<ui::Label>(ui::Rect(50, 72, w - 100, 30));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(14));
    label->setTextColor(colorWithHexString("333333"));
    label->setText(prompt);
    host.addSubview(label);
    // The entry sits `gap` points below the prompt's top: with the gap of 48 used below, the
    // prompt is at 72 and the entry spans 120 to 160.
    auto entry = create({ 25, label->y() + gap, w - 50, 40 });
    host.addSubview(entry);
    return entry;
}

VDInputPswView::WholePasswordForm VDInputPswView::addWholePasswordForm(
    ui::View& host, const std::shared_ptr<ui::TextFieldDelegate>& delegate, double buttonTop)
{
    WholePasswordForm form;
    form.entry = addUnderPrompt(host, "请输入提现密码", 48);
    form.entry->pswTF->delegate = delegate;
    // The number pad opens as soon as the form is shown.
    form.entry->pswTF->becomeFirstResponder();

    const double w = ui::Screen::main().bounds().width();
    auto button = std::make_shared<ui::Button>(ui::Rect(25, buttonTop, w - 50, 40));
    button->setAccessibilityIdentifier("certainButton");
    button->setBackgroundColor(colorWithHexString("f14b83"));
    button->setTitle("完成");
    button->setTitleColor(ui::Color::white());
    // The title stays white in the selected state as well.
    button->setTitleColor(ui::Color::white(), ui::ControlState::Selected);
    button->layer()->cornerRadius = 5;
    button->setClipsToBounds(true);
    host.addSubview(button);
    form.certainButton = button;
    return form;
}

VDInputPswView::VDInputPswView(const ui::Rect& frame)
    : ui::View(frame)
{
}

void VDInputPswView::build()
{
    setAccessibilityIdentifier("pswView");
    const double w = width(), h = height();
    // The first separator stands on the left edge: the round corners cut it like the border.
    setClipsToBounds(true);
    layer()->cornerRadius = 5;

    // The field fills the whole view; the cover above it hides the field itself.
    pswTF = std::make_shared<ui::TextField>(ui::Rect(0, 0, w, h));
    pswTF->setAccessibilityIdentifier("pswTF");
    pswTF->borderStyle = ui::TextBorderStyle::None;
    pswTF->setClipsToBounds(true);
    pswTF->layer()->cornerRadius = 5;
    pswTF->keyboardType = ui::KeyboardType::NumberPad;
    pswTF->textColor = ui::Color::white();
    pswTF->setBackgroundColor(ui::Color::white());
    // Nothing that draws or reads the screen may see the digits.
    pswTF->secureTextEntry = true;
    addSubview(pswTF);

    auto cover = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
    cover->setBackgroundColor(ui::Color::white());
    // With interaction off, touches go through the cover to the field beneath it; separators and
    // boxes are turned off the same way.
    cover->setUserInteractionEnabled(false);
    cover->setClipsToBounds(true);
    cover->layer()->borderWidth = 0.5;
    cover->layer()->borderColor = colorWithHexString("f14b83");
    cover->layer()->cornerRadius = 5;
    addSubview(cover);

    textObserver = WalletRequest::observeTextFields(std::static_pointer_cast<VDInputPswView>(shared_from_this()),
                                                    &VDInputPswView::textFieldTextDidChangeOneCI);

    // Box i starts at i·w/6: for a width of 325 each box is about 54 points wide, and separator 0
    // sits on the left edge.
    for (size_t i = 0; i < length; ++i) {
        auto separator = std::make_shared<ui::View>(ui::Rect(i * w / 6, 0, 0.5, h));
        separator->setBackgroundColor(colorWithHexString("f14b83"));
        separator->setUserInteractionEnabled(false);
        addSubview(separator);
        auto box = std::make_shared<ui::Button>(ui::Rect(i * w / 6, 0, w / 6, h));
        box->setUserInteractionEnabled(false);
        // A selected box shows the "密码" image, the dot for one typed digit.
        box->setImage(ui::Image::named("密码"), ui::ControlState::Selected);
        addSubview(box);
        buttonArr.push_back(box);
    }
}

void VDInputPswView::textFieldTextDidChangeOneCI(ui::TextField& field)
{
    // The observer is told of text changes in any field, so only this view's own field is handled.
    if (&field != pswTF.get())
        return;
    // Digits only, typed or pasted, and never more than six.
    std::string digits = accountDigitsOnly(field.text());
    if (digits.size() > length)
        digits.resize(length);
    // The text is written back only when filtering changed it, so that a change made by the user
    // stays untouched.
    if (digits != field.text())
        field.setText(digits);
    markBoxes();
}

void VDInputPswView::markBoxes()
{
    const size_t typed = pswTF->text().size();
    // With 3 digits typed, boxes 0 to 2 are selected and boxes 3 to 5 are cleared.
    for (size_t i = 0; i < buttonArr.size(); ++i)
        buttonArr[i]->setSelected(i < typed);
}

void VDInputPswView::setNilStr(const std::string& command)
{
    if (command != "0")
        return;
    // The boxes are refreshed here by hand right after the text is set in code.
    pswTF->setText("");
    markBoxes();
}
