#pragma once

#include "common/VDATextFieldTableViewCell.h"
#include "common/XXBasicViewController.h"
#include "platforms/VDApplyInfoModel.h"
#include "platforms/VDChooseTypeTableViewCell.h"
#include "platforms/VDUploadFileTableViewCell.h"
#include "platforms/VDUploadRequest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

class VDApplicationPicViewController;

// What the two application screens (the application form and the edit screen) share: the
// host's application data loaded into a grouped table of personal data and photos, the field
// filters and hints, the contact type, the photo buttons with their uploads, and the save
// request. Each screen adds its own control to send the data.
class VDApplyInfoFormViewController : public XXBasicViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ui::TextFieldDelegate,
                                      public ui::ActionSheetDelegate,
                                      public ui::ImagePickerDelegate {
public:
    static constexpr size_t phoneLength = 11;
    static constexpr size_t cardIdLength = 18;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The screen's application data; the photo screens write new photo addresses into it.
    std::shared_ptr<VDApplyInfoModel> infoModel;

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int section) override;
    double heightForFooter(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

    // The texts as the host left them, and whether they can be sent: a name that is more than
    // spaces and dots, 11 characters of phone, 18 of ID and at least `minContact` of contact.
    struct Fields {
        std::string name, phone, cardId, type, contact;
    };
    Fields fields() const;
    static bool fieldsCanBeSent(const Fields& fields, size_t minContact);
    // Whether the fields differ from the stored record (an absent stored value always differs).
    bool fieldsDifferFromModel() const;
    // "platform/modifyAnchorInfo" with every value escaped on its own.
    std::string modifyAnchorInfoQuery() const;

    // The application video: recorded or picked, exported to MPEG-4 and uploaded. No control of
    // the screens starts it.
    void uploadVideoButtonClick();
    static constexpr double videoLengthLimit = 240;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    void didFinishPickingMedia(ui::ImagePicker& picker, const ui::ImagePickerInfo& info) override;

protected:
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<VDATextFieldTableViewCell> nameCell, phoneCell, IDNumCell, otherCell;
    std::shared_ptr<VDChooseTypeTableViewCell> chooseCell;
    std::shared_ptr<VDUploadFileTableViewCell> IDCell, posterCell, uploadLifePicCell;
    int upLoadNum = 0;
    bool isNeedSave = false;

    // --- what the two screens do differently ---
    // After a text change, a contact-type tap, a build and a "10008" reload.
    virtual void formDidChange() = 0;
    // After the first successful load built the table.
    virtual void tableBuilt() { formDidChange(); }
    // After a "00000:ok" load on a table that existed already.
    virtual void reloadedOnOk() { }
    virtual void fieldEndedEditing() { }
    virtual void photoUploaded() { }
    virtual void lifeRowHandedOut() { }
    virtual void contactTypeWillChange() { }
    virtual double photoSectionFooterHeight() const = 0;
    // A tap on the photo of a row whose photo is already uploaded: the photo's own screen, which
    // reads and writes this screen's record.
    void openPhotoScreen(ApplicationPhoto photo);
    // Names this screen as the opener of a photo screen about to be pushed.
    virtual void attachPhotoScreen(VDApplicationPicViewController& screen) = 0;
    // The sample of the ID photo.
    void IDCardImageDemoButtonClick(ui::Control&);
    // Called last in creatUI.
    virtual void addControls() { }
    // The longest recording the camera allows, and what a stored video refreshes.
    virtual double videoMaximumDuration() const { return 236; }
    virtual void videoUploaded() { formDidChange(); }

    void loadApplyInfomation();
    void reloadDataButtonClick(ui::Control&);
    void creatUI();
    void textFieldTextDidChangeOneCI(const fnd::Notification& note);
    void chooseOtherContact(ui::Control& sender);
    void tapTableView(ui::GestureRecognizer&);
    // Picks a photo for `photo` and uploads it.
    void choosePhoto(ApplicationPhoto photo);
    void uploadPhoto(ApplicationPhoto photo, const std::shared_ptr<const ui::PickedImage>& image);
    std::shared_ptr<ui::Button> buttonFor(ApplicationPhoto photo);

private:
    fnd::NotificationCenter::Token textObserver;

    void applyInfoReplied(const fnd::Value& reply);
    void photoButtonClick(ApplicationPhoto photo);
    void uploadIdCardButtonClick(ui::Control&) { photoButtonClick(ApplicationPhoto::IDCard); }
    void uploadPosterButtonClick(ui::Control&) { photoButtonClick(ApplicationPhoto::LivePoster); }
    void addLifePic1ButtonClick(ui::Control&) { photoButtonClick(ApplicationPhoto::LifeImage1); }
    void addLifePic2ButtonClick(ui::Control&) { photoButtonClick(ApplicationPhoto::LifeImage2); }
    void showPhoto(const std::shared_ptr<ui::Button>& button, const XXBasicModel::StringValue& url,
                   const std::shared_ptr<ui::Image>& placeholder);
    void moveView(double y);
    void converVideoWithSourceUrl(const std::string& path);
    void uploadVideo(const std::string& path, const std::shared_ptr<ui::Image>& image);
};
