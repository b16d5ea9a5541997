/*
 * Sets up and loads the application form. viewDidLoad makes an empty VDApplyInfoModel and asks
 * user/getApplyInfo for the signed-in user's data. The reply is handled on the main run loop and
 * fills the model. The first handled reply builds the cells and the table, and later ones reload
 * it. The table serves two sections from cells made once in creatUI, and the photo rows take their
 * pictures from the model each time they are handed out. The hooks tableBuilt, reloadedOnOk,
 * formDidChange and lifeRowHandedOut mark these steps.
 */
#include "platforms/VDApplyInfoFormViewController.h"

#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/ExportedVideoFile.h"
#include "common/KelTools.h"
#include "common/StringAddition.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDApplicationPhotoUpload.h"
#include "platforms/VDApplicationPicViewController.h"
#include "platforms/VDIDCardDemoViewController.h"
#include "platforms/VDPhotoChooser.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/AssetExport.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <any>
#include <filesystem>

namespace {

std::string userId()
{
    auto user = AppDelegate::shared()->userModel;
    // Empty when nobody is signed in or the user has no uid.
    return user && user->uid ? *user->uid : "";
}

}

void VDApplyInfoFormViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("申请资料");
    // A fresh record on each load of the view; the fields stay empty until a reply fills it.
    infoModel = std::make_shared<VDApplyInfoModel>();
    loadApplyInfomation();
}

void VDApplyInfoFormViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    // A photo replaced on its own screen shows when the host comes back.
    if (tableView)
        tableView->reloadData();
}

// --- loading ---

void VDApplyInfoFormViewController::loadApplyInfomation()
{
    if (AppDelegate::isOffline()) {
        // Offline: the no-network view offers reloadDataButtonClick as its retry, and no request
        // goes out.
        showNoNetworkView(&VDApplyInfoFormViewController::reloadDataButtonClick);
        return;
    }
    // Clears any HUD still showing before the request.
    outside::ProgressHUD::dismiss();
    std::weak_ptr<VDApplyInfoFormViewController> weak = self<VDApplyInfoFormViewController>();
    KelHttpRequest::get(
        accountQuery("user/getApplyInfo", { { "uId", userId() } }), fnd::Value(),
        [weak](const fnd::Value& reply) {
            // Handling is posted to the main run loop and dropped if the screen has gone in the
            // meantime.
            fnd::RunLoop::main().post([weak, reply] {
                if (auto screen = weak.lock())
                    screen->applyInfoReplied(reply);
            });
        },
        [](const http::Error&) {
            // The failure message shows even when the screen is gone.
            fnd::RunLoop::main().post([] { outside::ProgressHUD::showFailure("加载失败"); });
        });
}

void VDApplyInfoFormViewController::applyInfoReplied(const fnd::Value& reply)
{
    const std::string code = ReplyEnvelope::errorcode(reply);
    // Only Ok and NothingStored go on; any other code shows the failure and leaves the form as it
    // is.
    const bool stored = code == ErrorCode::Ok;
    // "10008": a new applicant, nothing stored yet.
    if (!stored && code != ErrorCode::NothingStored) {
        outside::ProgressHUD::showFailure("加载失败");
        return;
    }
    // A record that is not an object counts as no record.
    const fnd::Value& result = ReplyEnvelope::result(reply);
    if (stored && result.is_object())
        infoModel->setValuesForKeysWithDictionary(result);
    outside::ProgressHUD::dismiss();
    // The first handled reply builds the form; any later reply only reloads it.
    if (!tableView) {
        creatUI();
        tableBuilt();
        return;
    }
    tableView->reloadData();
    // A later Ok reply runs reloadedOnOk; a later NothingStored reply runs formDidChange instead.
    if (stored)
        reloadedOnOk();
    else
        formDidChange();
}

void VDApplyInfoFormViewController::reloadDataButtonClick(ui::Control&)
{
    // While still offline the button does nothing, and the no-network view stays.
    if (AppDelegate::isOffline())
        return;
    loadApplyInfomation();
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

// --- building ---

void VDApplyInfoFormViewController::creatUI()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    auto me = self<VDApplyInfoFormViewController>();
    const VDApplyInfoModel& model = *infoModel;

    // Each text cell comes from the nib with the record's value, or empty, and has the screen as
    // its field delegate.
    auto textRow = [&](const char* id, const std::string& title, const std::string& placeholder,
                       const XXBasicModel::StringValue& text) {
        auto cell = VDATextFieldTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->titleLabel->setText(title);
        cell->textField->setPlaceholder(placeholder);
        cell->textField->setText(text.value_or(""));
        cell->textField->setAccessibilityIdentifier(id);
        cell->textField->delegate = me;
        return cell;
    };
    nameCell = textRow("nameTF", "真实姓名", "请输入真实姓名", model.trueName);
    phoneCell = textRow("phoneTF", "手机号码", "请输入手机号码", model.phone);
    phoneCell->textField->keyboardType = ui::KeyboardType::NumberPad;
    phoneCell->textField->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    IDNumCell = textRow("IDNumTF", "身份证   ", "请输入身份证号码", model.cardId);
    IDNumCell->textField->keyboardType = ui::KeyboardType::ASCIICapable;

    chooseCell = VDChooseTypeTableViewCell::fromNib();
    chooseCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    chooseCell->titleLabel->setText("请选择联系方式");
    // The type shown comes from the record; the button tags 1 and 2 become the type string in
    // chooseOtherContact.
    chooseCell->setType(model.otherTypeText());
    chooseCell->button1->setTag(1);
    chooseCell->button2->setTag(2);
    chooseCell->button1->addTarget(me, &VDApplyInfoFormViewController::chooseOtherContact, ui::ControlEvent::TouchUpInside);
    chooseCell->button2->addTarget(me, &VDApplyInfoFormViewController::chooseOtherContact, ui::ControlEvent::TouchUpInside);

    otherCell = textRow("otherTF", "", "", model.otherContact);
    otherCell->logoImageView->setHidden(false);
    otherCell->setConnectType(model.otherTypeText());
    otherCell->textField->keyboardType = ui::KeyboardType::ASCIICapable;

    // The observer and the tap target hold the screen weakly.
    std::weak_ptr<VDApplyInfoFormViewController> weak = me;
    // One observer for the four fields; the handler tells them by the notice's object.
    textObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::TextField::textDidChangeNotification, [weak](const fnd::Notification& note) {
            if (auto screen = weak.lock())
                screen->textFieldTextDidChangeOneCI(note);
        });

    auto photoRow = [&](const char* title) {
        auto cell = VDUploadFileTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->titleLabel->setText(title);
        return cell;
    };
    IDCell = photoRow("上传手持身份证照");
    IDCell->uploadButton->setAccessibilityIdentifier("IDCardButton");
    IDCell->uploadButton->addTarget(me, &VDApplyInfoFormViewController::uploadIdCardButtonClick, ui::ControlEvent::TouchUpInside);
    IDCell->demoButton->setHidden(false);
    IDCell->demoButton->addTarget(me, &VDApplyInfoFormViewController::IDCardImageDemoButtonClick, ui::ControlEvent::TouchUpInside);
    posterCell = photoRow("上传直播海报");
    posterCell->uploadButton->setAccessibilityIdentifier("posterButton");
    posterCell->uploadButton->addTarget(me, &VDApplyInfoFormViewController::uploadPosterButtonClick, ui::ControlEvent::TouchUpInside);
    uploadLifePicCell = photoRow("上传生活照");
    // The main uploadButton is life picture 2; the other button is life picture 1.
    uploadLifePicCell->uploadButton->setAccessibilityIdentifier("lifePic2Button");
    uploadLifePicCell->uploadButton->addTarget(me, &VDApplyInfoFormViewController::addLifePic2ButtonClick, ui::ControlEvent::TouchUpInside);
    uploadLifePicCell->anotherUploadButt()->setAccessibilityIdentifier("lifePic1Button");
    uploadLifePicCell->anotherUploadButt()->addTarget(me, &VDApplyInfoFormViewController::addLifePic1ButtonClick,
                                                      ui::ControlEvent::TouchUpInside);

    // The table starts 64 points down and is 64 points shorter than the screen, e.g. 504 high on a
    // 568 screen.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width(), screen.height() - 64), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->dataSource = me;
    tableView->delegate = me;
    tableView->showsVerticalScrollIndicator = false;
    tableView->setBackgroundColor(colorWithHexString("f0f0f0"));
    view()->addSubview(tableView);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Taps still reach the cells' fields and buttons while also closing the keyboard.
    tap->cancelsTouchesInView = false;
    tap->addTarget(weak, &VDApplyInfoFormViewController::tapTableView);
    tableView->addGestureRecognizer(tap);

    addControls();
    // An empty notice runs the field rules once over the loaded values, which sets the length
    // hints and calls formDidChange.
    textFieldTextDidChangeOneCI({});
}

int VDApplyInfoFormViewController::numberOfRows(ui::TableView&, int section)
{
    // Section 0 holds the five text rows; section 1 holds three photo rows, with both life
    // pictures sharing the last one.
    return section == 0 ? 5 : 3;
}

double VDApplyInfoFormViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    return indexPath.section == 0 ? 44 : 68;
}

double VDApplyInfoFormViewController::heightForHeader(ui::TableView&, int section)
{
    return section == 0 ? 38 : 20;
}

double VDApplyInfoFormViewController::heightForFooter(ui::TableView&, int section)
{
    return section == 0 ? 0.1 : photoSectionFooterHeight();
}

std::shared_ptr<ui::View> VDApplyInfoFormViewController::viewForHeader(ui::TableView&, int section)
{
    if (section != 0)
        return nullptr;
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 38));
    auto label = std::make_shared<ui::Label>(ui::Rect(12, 0, 130, 38));
    label->setBackgroundColor(ui::Color::clear());
    label->setText("完善信息");
    label->setFont(ui::Font::system(14));
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> VDApplyInfoFormViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        const std::shared_ptr<ui::TableViewCell> rows[] = { nameCell, phoneCell, IDNumCell, chooseCell, otherCell };
        // The row is clamped to 0…4, so an out-of-range row gets the name or contact cell.
        return rows[std::clamp(indexPath.row, 0, 4)];
    }
    const auto placeholder = ui::Image::named("点击上传");
    // Rows 2 and above return the life cell; its photos are refreshed from the record on every
    // hand-out.
    switch (indexPath.row) {
    case 0:
        showPhoto(IDCell->uploadButton, infoModel->cardIdImage, placeholder);
        return IDCell;
    case 1:
        showPhoto(posterCell->uploadButton, infoModel->posterImage, placeholder);
        return posterCell;
    default:
        showPhoto(uploadLifePicCell->anotherUploadButt(), infoModel->lifeImage1, placeholder);
        showPhoto(uploadLifePicCell->uploadButton, infoModel->lifeImage2, placeholder);
        lifeRowHandedOut();
        return uploadLifePicCell;
    }
}

void VDApplyInfoFormViewController::showPhoto(const std::shared_ptr<ui::Button>& button, const XXBasicModel::StringValue& url,
                                              const std::shared_ptr<ui::Image>& placeholder)
{
    // A selected button is what the submit rule counts: it follows the record's own test.
    const bool uploaded = VDApplyInfoModel::isUploaded(url);
    // A button whose address fails isUploaded is deselected and no load starts; only an uploaded
    // address is loaded into the selected state.
    button->setSelected(uploaded);
    if (!uploaded)
        return;
    outside::ImageLoader::shared().setImage(button, *url, ui::ControlState::Selected, placeholder);
}
