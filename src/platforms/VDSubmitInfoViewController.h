#pragma once

#include "platforms/VDApplyInfoFormViewController.h"

#include "platform/ui/BarButtonItem.h"

#include <memory>

// "申请资料" from the personal centre: the host's application data to look at and correct outside
// any application. "保存" in the bar stores changed texts; photos are stored by their uploads.
class VDSubmitInfoViewController : public VDApplyInfoFormViewController {
public:
    const char* className() const override { return "VDSubmitInfoViewController"; }

    void viewDidLoad() override;

    // "保存" is enabled exactly when the texts can be sent and differ from the stored record, and
    // no save is out.
    void setNavBarEnabled();
    bool canSave() const;

protected:
    void formDidChange() override { setNavBarEnabled(); }
    void contactTypeWillChange() override { view()->endEditing(true); }
    double photoSectionFooterHeight() const override { return 20; }
    // The edit screen's recordings may run a second longer; a stored video refreshes nothing here.
    double videoMaximumDuration() const override { return 237; }
    void videoUploaded() override { }
    void attachPhotoScreen(VDApplicationPicViewController& screen) override;

private:
    std::shared_ptr<ui::BarButtonItem> saveItem;
    bool saving = false;

    void rightBarButtonClick();
    void saveUserApplyInfo();
    void saveReplied(const Fields& saved, const fnd::Value& reply);
    void saveFailed();
};
