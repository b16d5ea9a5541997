#include "platforms/VDSubmitInfoViewController.h"

#include "app/AppDelegate.h"
#include "common/KelTools.h"
#include "common/ServerAction.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDApplicationPicViewController.h"

#include "platform/outside/ProgressHUD.h"

void VDSubmitInfoViewController::viewDidLoad()
{
    saveItem = ui::BarButtonItem::withTitle("保存", ui::BarButtonItemStyle::Plain);
    std::weak_ptr<VDSubmitInfoViewController> weak = self<VDSubmitInfoViewController>();
    saveItem->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->rightBarButtonClick();
    });
    saveItem->enabled = false;
    VDApplyInfoFormViewController::viewDidLoad();
    setNavRightBar(saveItem);
}

bool VDSubmitInfoViewController::canSave() const
{
    if (!tableView || saving)
        return false;
    return fieldsCanBeSent(fields(), 1) && fieldsDifferFromModel();
}

void VDSubmitInfoViewController::setNavBarEnabled()
{
    const bool enabled = canSave();
    if (enabled == saveItem->enabled)
        return;
    saveItem->enabled = enabled;
    // The bar draws an item as it was when the item was set: set it again to show the change.
    setNavRightBar(saveItem);
}

void VDSubmitInfoViewController::rightBarButtonClick()
{
    view()->endEditing(true);
    // The item may still read enabled from before the last change.
    if (!canSave())
        return;
    saveUserApplyInfo();
}

void VDSubmitInfoViewController::saveUserApplyInfo()
{
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("无可用网络，请检查后重试");
        return;
    }
    auto action = ServerAction::begin();
    if (!action)
        return;
    const Fields saved = fields();
    // "保存" stays grey until the reply: the record it sent is not the one to offer again.
    saving = true;
    setNavBarEnabled();
    auto screen = self<VDSubmitInfoViewController>();
    action->get(
        modifyAnchorInfoQuery(), [screen, saved](const fnd::Value& reply) { screen->saveReplied(saved, reply); },
        [screen](const http::Error&) { screen->saveFailed(); });
}

void VDSubmitInfoViewController::saveFailed()
{
    // Nothing changed: "保存" is offered again for another try.
    saving = false;
    setNavBarEnabled();
}

void VDSubmitInfoViewController::saveReplied(const Fields& saved, const fnd::Value& reply)
{
    saving = false;
    // Refused: nothing changes and "保存" is offered again for another try.
    if (!ReplyEnvelope::isOk(reply)) {
        setNavBarEnabled();
        return;
    }
    outside::ProgressHUD::showSuccess("保存成功");
    // The record takes what was sent, not what the fields hold by now.
    infoModel->trueName = saved.name;
    infoModel->phone = saved.phone;
    infoModel->cardId = saved.cardId;
    infoModel->otherType = saved.type;
    infoModel->otherContact = saved.contact;
    setNavBarEnabled();
}

void VDSubmitInfoViewController::attachPhotoScreen(VDApplicationPicViewController& screen)
{
    screen.applyInfoVC = self<VDSubmitInfoViewController>();
}
