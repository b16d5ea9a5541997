/*
 * Collects an ID-card number and a name in code-built fields. When both are complete, it pushes
 * VDResetTakeMoneyPswViewController carrying them and this screen's chain. Text changes run
 * textFieldTextDidChangeOneCI through the stored observer token, which cleans the number, caps it
 * at idLength and colours the next button. complete() is the one test for both the colour and the
 * tap.
 */
#include "wallet/VDCodeViewController.h"

#include "account/AccountText.h"
#include "common/ColorAddition.h"
#include "common/StringAddition.h"
#include "wallet/VDResetTakeMoneyPswViewController.h"
#include "wallet/WalletRequest.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void VDCodeViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    // The outlets must exist before the lines below style them.
    createOutlets();
    setTitle("身份信息");
    for (auto& label : { titleLabel, topLabel, titleLabel2 })
        label->setTextColor(colorWithHexString("333333"));
    codeTF->borderStyle = ui::TextBorderStyle::None;
    nameTF->borderStyle = ui::TextBorderStyle::None;
    // The token is kept in textObserver for the screen's lifetime.
    textObserver = WalletRequest::observeTextFields(self<VDCodeViewController>(),
                                                    &VDCodeViewController::textFieldTextDidChangeOneCI);
    doneButton->setClipsToBounds(true);
    doneButton->layer()->cornerRadius = 5;
    // The button starts grey, because both fields start empty.
    doneButton->setBackgroundColor(ui::Color::lightGray());
}

void VDCodeViewController::createOutlets()
{
    // All widths follow the screen width. The two 44-high rows sit at y 124 and 169, leaving a
    // 1-point gap between them.
    const double w = ui::Screen::main().bounds().width();
    topLabel = std::make_shared<ui::Label>(ui::Rect(15, 74, w - 30, 40));
    topLabel->setText("为了您的资金安全，请填写持卡人本人的身份信息");
    topLabel->setFont(ui::Font::system(13));
    topLabel->setNumberOfLines(0);

    // The white strips are added before the labels and fields, so they lie beneath them.
    auto row = [&](double y) {
        auto background = std::make_shared<ui::View>(ui::Rect(0, y, w, 44));
        background->setBackgroundColor(ui::Color::white());
        view()->addSubview(background);
    };
    row(124);
    row(169);
    titleLabel = std::make_shared<ui::Label>(ui::Rect(15, 124, 80, 44));
    titleLabel->setText("身份证号");
    titleLabel->setFont(ui::Font::system(15));
    codeTF = std::make_shared<ui::TextField>(ui::Rect(100, 124, w - 115, 44));
    codeTF->setAccessibilityIdentifier("codeTF");
    codeTF->setPlaceholder("请输入18位身份证号码");
    codeTF->keyboardType = ui::KeyboardType::ASCIICapable;
    codeTF->font = ui::Font::system(15);
    titleLabel2 = std::make_shared<ui::Label>(ui::Rect(15, 169, 80, 44));
    titleLabel2->setText("真实姓名");
    titleLabel2->setFont(ui::Font::system(15));
    nameTF = std::make_shared<ui::TextField>(ui::Rect(100, 169, w - 115, 44));
    nameTF->setAccessibilityIdentifier("nameTF");
    nameTF->setPlaceholder("请输入身份证上的姓名");
    nameTF->font = ui::Font::system(15);
    doneButton = std::make_shared<ui::Button>(ui::Rect(18, 240, w - 36, 40));
    doneButton->setAccessibilityIdentifier("doneButton");
    doneButton->setTitle("下一步");
    doneButton->setTitleColor(ui::Color::white());

    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             topLabel, titleLabel, codeTF, titleLabel2, nameTF, doneButton })
        view()->addSubview(part);
    doneButton->addTarget(self<VDCodeViewController>(), &VDCodeViewController::doneButtonClick,
                          ui::ControlEvent::TouchUpInside);
}

bool VDCodeViewController::complete() const
{
    // The number must be exactly idLength by accountTextLength, and the name at least 2. For
    // example, 18 characters and a two-character name pass; 17 characters do not.
    return accountTextLength(codeTF->text()) == idLength && accountTextLength(nameTF->text()) >= 2;
}

void VDCodeViewController::textFieldTextDidChangeOneCI(ui::TextField& field)
{
    // Changes from other text fields are ignored.
    if (&field != codeTF.get() && &field != nameTF.get())
        return;
    // The number is purified and its dots removed. The field is rewritten only when that changed
    // the text.
    std::string code = stringByRemoveDots(stringToPurifiedString(codeTF->text()));
    if (code != codeTF->text())
        codeTF->setText(code);
    // Below idLength, the button turns grey and nothing is cut.
    if (accountTextLength(codeTF->text()) < idLength) {
        doneButton->setBackgroundColor(ui::Color::lightGray());
        return;
    }
    // At or past idLength the text is cut, and the keyboard closes when accountCutField returns
    // true.
    if (accountCutField(*codeTF, idLength))
        codeTF->endEditing(true);
    // A full number alone is not enough: the name must also pass complete() for the pink colour.
    doneButton->setBackgroundColor(complete() ? colorWithHexString("f14b83") : ui::Color::lightGray());
}

void VDCodeViewController::doneButtonClick(ui::Control&)
{
    // The tap re-checks the fields rather than trusting the button's colour.
    if (!complete())
        return;
    auto next = std::make_shared<VDResetTakeMoneyPswViewController>();
    // The reset screen carries on with this screen's chain.
    next->chain() = chain();
    next->trueName = nameTF->text();
    next->IDCardNum = codeTF->text();
    if (auto navigation = navigationController())
        navigation->pushViewController(next, true);
}

void VDCodeViewController::saftyButtonClick(ui::Control&)
{
}
