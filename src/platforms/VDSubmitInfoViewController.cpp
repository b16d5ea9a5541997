#include "platforms/VDSubmitInfoViewController.h"

#include "app/AppDelegate.h"
#include "common/KelTools.h"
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
    const Fields saved = fields();
    const std::string query = modifyAnchorInfoQuery();
    // One save at a time: a second tap while this one is out would send the record again.
    saving = true;
    setNavBarEnabled();
    std::weak_ptr<VDSubmitInfoViewController> weak = self<VDSubmitInfoViewController>();
    KelHttpRequest::get(
        query, fnd::Value(),
        [weak, saved](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->saveReplied(saved, reply);
        },
        [weak](const http::Error&) {
            if (auto screen = weak.lock())
                screen->saveFailed();
        });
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
