// The application screens' fields: what the host typed, the filters and hints, the contact type
// and the keyboard lift. Part of VDApplyInfoFormViewController.

#include "platforms/VDApplyInfoFormViewController.h"

#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/StringAddition.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <any>

namespace {

std::string applicantUid()
{
    auto user = AppDelegate::shared()->userModel;
    // Empty when nobody is signed in or the user has no uid; the query then carries an empty uId.
    return user && user->uid ? *user->uid : "";
}

}

// --- fields ---

VDApplyInfoFormViewController::Fields VDApplyInfoFormViewController::fields() const
{
    // The cells exist only after creatUI; before that every field reads as empty.
    if (!nameCell)
        return {};
    return { nameCell->textField->text(), phoneCell->textField->text(), IDNumCell->textField->text(), chooseCell->type(),
             otherCell->textField->text() };
}

bool VDApplyInfoFormViewController::fieldsCanBeSent(const Fields& fields, size_t minContact)
{
    // The name must keep something after spaces and dots are removed, so " . " fails. The phone
    // and card must have exactly their lengths, and the contact at least minContact, all measured
    // by accountTextLength.
    return !stringByRemoveDots(stringByRemoveSpaces(fields.name)).empty() && accountTextLength(fields.phone) == phoneLength
        && accountTextLength(fields.cardId) == cardIdLength && accountTextLength(fields.contact) >= minContact;
}

bool VDApplyInfoFormViewController::fieldsDifferFromModel() const
{
    const Fields now = fields();
    const VDApplyInfoModel& model = *infoModel;
    // Each typed value is compared with the record, so a field edited back to its stored value
    // counts as unchanged.
    return model.trueName != now.name || model.phone != now.phone || model.cardId != now.cardId
        || model.otherContact != now.contact || model.otherTypeText() != now.type;
}

std::string VDApplyInfoFormViewController::modifyAnchorInfoQuery() const
{
    // Every typed value is escaped on its own: an "&" or "=" in a name can never add a member.
    const Fields now = fields();
    return accountQuery("platform/modifyAnchorInfo", { { "uId", applicantUid() },
                                                      { "name", now.name },
                                                      { "phone", now.phone },
                                                      { "cardId", now.cardId },
                                                      { "type", now.type },
                                                      { "contact", now.contact } });
}

void VDApplyInfoFormViewController::textFieldTextDidChangeOneCI(const fnd::Notification& note)
{
    if (!nameCell)
        return;
    // An empty notice, as creatUI sends, reapplies the rules to all fields; otherwise only notices
    // whose object is one of the four fields go on.
    if (note.object.has_value()) {
        auto* const* field = std::any_cast<ui::TextField*>(&note.object);
        if (!field)
            return;
        if (*field != nameCell->textField.get() && *field != phoneCell->textField.get() && *field != IDNumCell->textField.get()
            && *field != otherCell->textField.get())
            return;
    }
    auto& phone = *phoneCell->textField;
    auto& cardId = *IDNumCell->textField;
    // Dots and spaces are stripped from the card number as it is typed; setText runs only when
    // something was removed.
    const std::string cleaned = stringByRemoveSpaces(stringByRemoveDots(cardId.text()));
    if (cleaned != cardId.text())
        cardId.setText(cleaned);
    // At most one field is cut per change: when the phone is cut, the card number is left for the
    // next change. A cut field also stops editing.
    if (accountCutField(phone, phoneLength))
        phone.endEditing(true);
    else if (accountCutField(cardId, cardIdLength))
        cardId.endEditing(true);
    // The hints stay until the field reaches its exact length, e.g. "11位" while the phone is
    // shorter or longer than phoneLength.
    phoneCell->unitLabel->setText(accountTextLength(phone.text()) == phoneLength ? "" : "11位");
    IDNumCell->unitLabel->setText(accountTextLength(cardId.text()) == cardIdLength ? "" : "18位");
    formDidChange();
}

void VDApplyInfoFormViewController::chooseOtherContact(ui::Control& sender)
{
    contactTypeWillChange();
    // The buttons carry tags 1 and 2 from creatUI, so the type becomes "1" or "2".
    const std::string type = std::to_string(sender.tag());
    chooseCell->setType(type);
    otherCell->setConnectType(type);
    // Going back to the stored type brings back the stored contact; any other type clears the
    // field.
    if (chooseCell->type() == infoModel->otherTypeText())
        otherCell->textField->setText(infoModel->otherContact.value_or(""));
    else
        otherCell->textField->setText("");
    formDidChange();
}

void VDApplyInfoFormViewController::scrollViewDidScroll(ui::ScrollView&)
{
    // Only a drag by the host closes the keyboard, not a scroll made in code.
    if (tableView && tableView->isDragging())
        view()->endEditing(true);
}

void VDApplyInfoFormViewController::tapTableView(ui::GestureRecognizer&)
{
    view()->endEditing(true);
}

// On the small phones the keyboard would cover the lower fields: lift the view.
void VDApplyInfoFormViewController::textFieldDidBeginEditing(ui::TextField& field)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    // Only 320-point-wide screens lift; their height tells the 480 and 568 models apart.
    if (screen.width() != 320 || !tableView)
        return;
    const double y = tableView->contentOffset().y;
    const bool contact = &field == otherCell->textField.get();
    const bool cardId = &field == IDNumCell->textField.get();
    // For example, on a 480-high screen the contact field at offset 30 lifts the view 120 points
    // (moveView(−120)); at offset 150 or more nothing moves.
    if (screen.height() == 480) {
        if (contact && y < 150)
            moveView(y - 150);
        else if (cardId && y < 80)
            moveView(y - 80);
    } else if (screen.height() == 568 && contact && y < 70) {
        moveView(y - 70);
    }
}

void VDApplyInfoFormViewController::textFieldDidEndEditing(ui::TextField& field)
{
    // Only the two fields that can lift the view drop it back to 0.
    if (&field == otherCell->textField.get() || &field == IDNumCell->textField.get())
        moveView(0);
    fieldEndedEditing();
}

void VDApplyInfoFormViewController::moveView(double y)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    auto root = view();
    // No animation when the view already sits at y.
    if (root->frame().origin.y == y)
        return;
    ui::View::animate(0.24, [root, screen, y] { root->setFrame({ 0, y, screen.width(), screen.height() }); });
}
