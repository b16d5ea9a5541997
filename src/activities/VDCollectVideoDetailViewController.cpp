/*
 * Activity detail screen: it loads one activity's record and shows the banner, the title and
 * dates, the participants and the requirements, and walks the user through signing up. Loads are
 * numbered in m_loads so only the newest reply is applied, and m_shownActivityID keeps the id
 * whose record is on screen; the entry list and the upload both use it. Signing up runs from the
 * action sheet to the picker, then to an asset export into a file, then to an upload with the
 * first frame as cover, and ends on the result page. m_signUp carries one server action across the
 * export and the upload, and m_export lets the destructor cancel a running export. A successful
 * upload sets m_entryAdded, and the next viewWillAppear then reloads the record.
 */
#include "activities/VDCollectVideoDetailViewController.h"

#include "activities/VDShowAllVideosViewController.h"
#include "activities/VDUploadVideoStateViewController.h"
#include "activities/VDVideoInfoMemberTableViewCell.h"
#include "activities/VDVideoInfoRequiredTableViewCell.h"
#include "activities/VDVideoInfoTopTableViewCell.h"
#include "account/AccountQuery.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/ExportedVideoFile.h"
#include "common/KelTools.h"
#include "common/ServerAction.h"
#include "common/StringAddition.h"
#include "common/VDLoadH5FileViewController.h"
#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDUploadRequest.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AssetExport.h"
#include "platform/media/VideoFrames.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

double screenWidth() { return ui::Screen::main().bounds().width(); }
double screenHeight() { return ui::Screen::main().bounds().height(); }

// Whether a count sent as decimal text reads as 0: no number at all, or only zeros after the
// sign. Read digit by digit, so a count of any length is never taken for 0.
bool isZeroCount(const std::optional<std::string>& text)
{
    if (!text)
        return true;
    size_t at = text->find_first_not_of(" \t\n");
    if (at == std::string::npos)
        return true;
    if ((*text)[at] == '+' || (*text)[at] == '-')
        ++at;
    // The loop stops at the first non-digit, so "  -000" and "abc" read as zero, while "0012"
    // returns false at the '1'.
    for (; at < text->size() && std::isdigit(static_cast<unsigned char>((*text)[at])); ++at)
        if ((*text)[at] != '0')
            return false;
    return true;
}

// The error_code form does not throw, so a file that is already gone or cannot be removed is
// ignored.
void removeFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

}

VDCollectVideoDetailViewController::VDCollectVideoDetailViewController() = default;

VDCollectVideoDetailViewController::~VDCollectVideoDetailViewController()
{
    // An export nobody waits for any more stops and takes its file with it.
    if (m_export)
        m_export->cancelExport();
}

void VDCollectVideoDetailViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("活动详情");
    // The screen starts from an empty record; the first reply fills it or replaces it.
    model = std::make_shared<VDCollectVideoActivityModel>();
    loadActivityDetailData();
}

void VDCollectVideoDetailViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
    // Back from an entry that went up: the participants count it, as the result page says.
    if (m_entryAdded) {
        m_entryAdded = false;
        loadActivityDetailData();
    }
}

// ---- loading ----

void VDCollectVideoDetailViewController::loadActivityDetailData()
{
    // While offline, no request is sent; the no-network view appears with reloadDataButtonClick as
    // its reload action.
    if (AppDelegate::isOffline()) {
        VDNoNetworkView::shareNoNetWorkView()->showIn(view(), self<VDCollectVideoDetailViewController>(),
            &VDCollectVideoDetailViewController::reloadDataButtonClick);
        return;
    }
    outside::ProgressHUD::showHUDAddedTo(view(), true);
    // Each load gets a new number, and the id it asked for is captured, so a reply knows which
    // load and which activity it answers even if activityID changes in the meantime.
    const uint64_t load = ++m_loads;
    const std::string requested = activityID;
    // Replies are held with a weak pointer, so a screen that has closed simply drops them.
    std::weak_ptr<VDCollectVideoDetailViewController> weak = self<VDCollectVideoDetailViewController>();
    KelHttpRequest::get(
        accountQuery("activity/ActivityInfo", { { "actId", requested } }), fnd::Value(),
        [weak, load, requested](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->activityReplied(reply, load, requested);
        },
        [weak, load](const http::Error& error) {
            if (auto screen = weak.lock())
                screen->activityFailed(error, load);
        });
}

void VDCollectVideoDetailViewController::activityReplied(const fnd::Value& reply, uint64_t load,
    const std::string& requested)
{
    // The HUD is hidden for every reply, stale ones included, before the staleness check.
    outside::ProgressHUD::hideHUDForView(*view(), true);
    // Only the latest load speaks: an older one answering late would put back what it asked for.
    if (load != m_loads)
        return;
    if (!ReplyEnvelope::isOk(reply)) {
        outside::ProgressHUD::showFailure("加载失败");
        return;
    }
    // Another activity starts from nothing: none of the old one's fields may stay under it.
    if (requested != m_shownActivityID)
        model = std::make_shared<VDCollectVideoActivityModel>();
    // Values are written over the existing record, so reloading the same activity keeps any field
    // the new reply leaves out.
    model->setValuesForKeysWithDictionary(ReplyEnvelope::result(reply));
    m_shownActivityID = requested;
    // The first applied reply builds the screen, which ends in showBannerAndState; later replies
    // only refresh the banner, the button state and the table.
    if (!tableView) {
        creatUI();
        return;
    }
    showBannerAndState();
    tableView->reloadData();
}

void VDCollectVideoDetailViewController::activityFailed(const http::Error&, uint64_t load)
{
    outside::ProgressHUD::hideHUDForView(*view(), true);
    // Only the newest load's failure shows a message.
    if (load == m_loads)
        outside::ProgressHUD::showFailure("未知错误");
}

void VDCollectVideoDetailViewController::reloadDataButtonClick(ui::Control&)
{
    // If still offline, the no-network view stays where it is; otherwise the load starts first and
    // then the view is removed.
    if (AppDelegate::isOffline())
        return;
    loadActivityDetailData();
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

// ---- the screen ----

void VDCollectVideoDetailViewController::creatUI()
{
    const double width = screenWidth(), height = screenHeight();
    auto me = self<VDCollectVideoDetailViewController>();

    // The table runs from 64 down to height - 76, which leaves room for the agreement row at
    // height - 75 and the start button at height - 44.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, width, height - 140), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);

    // The banner keeps a 64:33 ratio: on a 375-wide screen it is about 193 high.
    headImageView = std::make_shared<ui::ImageView>(ui::Rect(0, 0, width, width * 33 / 64));
    headImageView->setAccessibilityIdentifier("headImageView");
    headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    headImageView->setClipsToBounds(true);
    tableView->setTableHeaderView(headImageView);

    // The start button starts grey; showBannerAndState and agreeButtonClick decide its colour and
    // whether it is enabled.
    startButton = std::make_shared<ui::Button>(ui::Rect(0, height - 44, width, 44), ui::ButtonType::System);
    startButton->setAccessibilityIdentifier("startButton");
    startButton->setBackgroundColor(colorWithHexString("cccccc"));
    startButton->setTitleColor(ui::Color::white());
    startButton->titleLabel()->setFont(ui::Font::system(17));
    startButton->addTarget(me, &VDCollectVideoDetailViewController::startActivityButtonTapped,
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(startButton);

    agreeButton = std::make_shared<ui::Button>(ui::Rect(12, height - 75, 30, 30), ui::ButtonType::Custom);
    agreeButton->setAccessibilityIdentifier("agreeButton");
    agreeButton->setImage(ui::Image::named("未同意video"), ui::ControlState::Normal);
    agreeButton->setImage(ui::Image::named("同意video"), ui::ControlState::Selected);
    agreeButton->addTarget(me, &VDCollectVideoDetailViewController::agreeButtonClick, ui::ControlEvent::TouchUpInside);
    view()->addSubview(agreeButton);

    auto agreed = std::make_shared<ui::Label>(ui::Rect(45, height - 75, 75, 30));
    agreed->setFont(ui::Font::system(12));
    agreed->setTextColor(colorWithHexString("111111"));
    agreed->setText("已阅读并同意");
    view()->addSubview(agreed);

    auto agreement = std::make_shared<ui::Button>(ui::Rect(113, height - 75, 135, 30), ui::ButtonType::System);
    agreement->setAccessibilityIdentifier("agreementButton");
    agreement->titleLabel()->setFont(ui::Font::system(12));
    agreement->setTitle("《Vardly用户录制协议》");
    agreement->setTitleColor(colorWithHexString("f14b83"));
    agreement->addTarget(me, &VDCollectVideoDetailViewController::userAgreementButtonClick,
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(agreement);

    // The state is set last because it touches headImageView, startButton and agreeButton, which
    // must all exist by then.
    showBannerAndState();
}

void VDCollectVideoDetailViewController::showBannerAndState()
{
    // The placeholder shows while the banner loads, and stays when showUrl is missing.
    outside::ImageLoader::shared().setImage(headImageView, model->showUrl.value_or(""),
        ui::Image::named("activityListBG"));
    // Open only while the end lies after the network's time; an end equal to it has passed.
    const std::string now = KelTools::getInternetDateWithFormartString("yyyy-MM-dd HH:mm:ss");
    // Clearing the tick first and then calling agreeButtonClick leaves the agreement ticked, and
    // the start button pink and enabled, after every load of an open activity.
    agreeButton->setSelected(false);
    if (KelTools::compareDate(model->endTime.value_or(""), now) == -1) {
        startButton->setTitle("我要报名");
        agreeButton->setEnabled(true);
        agreeButtonClick(*agreeButton);
    } else {
        // A closed activity keeps its agreement unticked and disabled, and the start button grey
        // and disabled.
        startButton->setTitle("活动已结束");
        agreeButton->setEnabled(false);
        startButton->setEnabled(false);
        startButton->setBackgroundColor(colorWithHexString("cccccc"));
    }
}

void VDCollectVideoDetailViewController::agreeButtonClick(ui::Control& sender)
{
    // The tick toggles, and the start button is enabled and pink only while the tick is on.
    sender.setSelected(!sender.isSelected());
    startButton->setBackgroundColor(colorWithHexString(sender.isSelected() ? "f14b83" : "cccccc"));
    startButton->setEnabled(sender.isSelected());
}

void VDCollectVideoDetailViewController::userAgreementButtonClick(ui::Control&)
{
    auto page = std::make_shared<VDLoadH5FileViewController>();
    // The agreement page lives on the configured API host.
    page->urlStr = fnd::Settings::shared().api_host + "/h5/xieyi.html";
    page->titleStr = "视频录制协议";
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

// ---- table ----

double VDCollectVideoDetailViewController::requirementsHeight() const
{
    // The requirement text is measured after "$" becomes line breaks, at 14 pt, in the screen
    // width minus 34.
    return stringSizeHeightWithFontSize(model->wantInfoLines(), 14, screenWidth() - 34);
}

std::shared_ptr<ui::TableViewCell> VDCollectVideoDetailViewController::cellForRow(ui::TableView& table,
    const ui::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0: {
        // The cast returns null both when nothing is queued and when the queued cell is another
        // class; either way a new cell is built.
        auto cell = std::dynamic_pointer_cast<VDVideoInfoTopTableViewCell>(table.dequeueReusableCell("videoInfoTopCell"));
        if (!cell)
            cell = VDVideoInfoTopTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->titleLabel->setText(model->title.value_or(""));
        cell->timeLabel->setText(model->beginTime.value_or("") + "-" + model->endTime.value_or(""));
        return cell;
    }
    case 1: {
        auto cell = std::dynamic_pointer_cast<VDVideoInfoMemberTableViewCell>(
            table.dequeueReusableCell("videoInfoMemberCell"));
        if (!cell)
            cell = VDVideoInfoMemberTableViewCell::fromNib();
        cell->numberLabel->setText(model->joinCount.value_or(""));
        // The raw participant values go straight to the cell, which reads the avatar addresses
        // itself.
        cell->setImageArr(model->joinPerson);
        return cell;
    }
    default: {
        auto cell = std::dynamic_pointer_cast<VDVideoInfoRequiredTableViewCell>(
            table.dequeueReusableCell("videoInfoRequiredCell"));
        if (!cell)
            cell = VDVideoInfoRequiredTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->requiredLabel->setText(model->wantInfoLines());
        return cell;
    }
    }
}

double VDCollectVideoDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0:
        return 130;
    case 1:
        return 70;
    default:
        // Section 2 and any later section get the requirements height, matching the default case
        // in cellForRow.
        return VDVideoInfoRequiredTableViewCell::heightForText(requirementsHeight());
    }
}

void VDCollectVideoDetailViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    // Only the participants row responds to a tap.
    if (indexPath.section != 1)
        return;
    // With no participants, an alert appears instead of an empty entry list; see isZeroCount for
    // which texts count as zero.
    if (isZeroCount(model->joinCount)) {
        showAlertViewWithTitle("温馨提示！", "此活动暂无用户参与，快去参与活动吧~",
            std::weak_ptr<ui::AlertViewDelegate>(), "知道了！", std::nullopt, 0);
        return;
    }
    openEntries();
}

void VDCollectVideoDetailViewController::openEntries()
{
    auto entries = std::make_shared<VDShowAllVideosViewController>();
    // The shown id is used rather than activityID, so the entry list belongs to the record on
    // screen.
    entries->activityID = m_shownActivityID;
    entries->activityTitle = model->title.value_or("");
    if (auto navigation = navigationController())
        navigation->pushViewController(entries, true);
}

// ---- signing up ----

void VDCollectVideoDetailViewController::startActivityButtonClick()
{
    auto sheet = std::make_shared<ui::ActionSheet>("请选择",
        std::weak_ptr<ui::ActionSheetDelegate>(self<VDCollectVideoDetailViewController>()), "取消", "",
        std::vector<std::string> { "拍摄视频", "选取视频" });
    sheet->showInView(*view());
}

void VDCollectVideoDetailViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex)
{
    auto picker = std::make_shared<ui::ImagePicker>();
    // Button 0 records a video and button 1 picks one from the library; any other index, cancel
    // included, opens nothing.
    if (buttonIndex == 0) {
        // Only camera recordings are saved to the photo album once picked.
        isNeedSave = true;
        picker->videoQuality = ui::ImagePickerQualityType::Type640x480;
        picker->sourceType = ui::ImagePickerSourceType::Camera;
        picker->allowsEditing = true;
        picker->videoMaximumDuration = cameraMaximumSeconds;
        picker->mediaTypes = { ui::ImagePicker::mediaTypeMovie };
    } else if (buttonIndex == 1) {
        isNeedSave = false;
        picker->sourceType = ui::ImagePickerSourceType::PhotoLibrary;
        // The picker is limited to movies only when the library offers them; otherwise its default
        // media types stay in place.
        if (canUserPickVideosFromPhotoLibrary())
            picker->mediaTypes = { ui::ImagePicker::mediaTypeMovie };
    } else {
        return;
    }
    picker->delegate = std::weak_ptr<ui::ImagePickerDelegate>(self<VDCollectVideoDetailViewController>());
    presentViewController(picker, true);
}

bool VDCollectVideoDetailViewController::canUserPickVideosFromPhotoLibrary() const
{
    return cameraSupportsMedia(ui::ImagePicker::mediaTypeMovie, ui::ImagePickerSourceType::PhotoLibrary);
}

bool VDCollectVideoDetailViewController::cameraSupportsMedia(const std::string& mediaType,
    ui::ImagePickerSourceType sourceType)
{
    // An empty media type is never reported as available.
    if (mediaType.empty())
        return false;
    auto types = ui::ImagePicker::availableMediaTypesForSourceType(sourceType);
    return std::find(types.begin(), types.end(), mediaType) != types.end();
}

void VDCollectVideoDetailViewController::didFinishPickingMedia(ui::ImagePicker& picker, const ui::ImagePickerInfo& info)
{
    // Only movies go on to the export; the picker is dismissed whatever was picked.
    if (info.mediaType == ui::ImagePicker::mediaTypeMovie) {
        const double seconds = KelTools::getVideoTimeWithURL(info.mediaURL);
        // A video longer than maximumVideoSeconds is rejected before any save or export.
        if (seconds > maximumVideoSeconds) {
            showAlertViewWithTitle("提示！", "视频长度超出限制，请重新获取其他视频", std::weak_ptr<ui::AlertViewDelegate>(),
                "知道了", std::nullopt, 0);
        } else {
            if (isNeedSave)
                ui::PhotoAlbum::saveVideo(info.mediaPath);
            converVideoWithSourceUrl(info.mediaURL);
        }
    }
    picker.dismissViewController(true);
}

// ---- export ----

void VDCollectVideoDetailViewController::converVideoWithSourceUrl(const std::string& sourceUrl)
{
    auto thumbnail = KelTools::getImageWithVideoURLString(media::VideoFrames::localPath(sourceUrl));
    if (!thumbnail) {
        // Without its first picture the entry would go up without a cover: say so instead.
        KelTools::showMessageInBottom("无法读取该视频的画面，请选择其他视频");
        return;
    }
    auto presets = media::AssetExport::compatiblePresets(sourceUrl);
    // A source that does not list HighestQuality among its compatible presets ends the sign-up
    // here without a message; the export itself runs at MediumQuality.
    if (std::find(presets.begin(), presets.end(), media::ExportPreset::HighestQuality) == presets.end())
        return;

    // If no server action can begin, nothing is exported and no message is shown.
    m_signUp = ServerAction::begin(ServerData::Messages);
    if (!m_signUp)
        return;
    // The hold stays taken until exportDone runs, and every path of the completion below calls it
    // exactly once.
    auto exportDone = m_signUp->hold();
    std::error_code ec;
    // The directory is created if missing; any error is ignored, and the export then reports its
    // own failure.
    fs::create_directories(ExportedVideoFile::documentsDirectory(), ec);
    auto exporter = std::make_shared<media::AssetExport>(sourceUrl, media::ExportPreset::MediumQuality);
    exporter->outputPath = ExportedVideoFile::uniquePath();
    exporter->optimizeForNetworkUse = true;
    // The screen keeps the running export so its destructor can cancel it.
    m_export = exporter;
    outside::ProgressHUD::showLoading("上传中...");

    std::weak_ptr<VDCollectVideoDetailViewController> weak = self<VDCollectVideoDetailViewController>();
    // The exporter is captured strongly so that its output path can still be removed when the
    // screen has gone.
    exporter->exportAsynchronously([weak, exporter, thumbnail, exportDone] {
        auto screen = weak.lock();
        if (!screen) {
            outside::ProgressHUD::dismiss();
            removeFile(exporter->outputPath);
            exportDone();
            return;
        }
        screen->exportEnded(exporter, thumbnail);
        // m_signUp is reset only after exportEnded, because uploadVideo copies it there and so
        // sends as the same action.
        screen->m_signUp.reset();
        exportDone();
    });
}

void VDCollectVideoDetailViewController::exportEnded(const std::shared_ptr<media::AssetExport>& exporter,
    const std::shared_ptr<ui::Image>& thumbnail)
{
    // Only the export that is ending is cleared, so a newer export stays cancellable.
    if (m_export == exporter)
        m_export.reset();
    switch (exporter->status()) {
    case media::ExportStatus::Completed:
        // The HUD stays up through the upload and is dismissed when the upload ends.
        uploadVideo(exporter->outputPath, thumbnail);
        return;
    case media::ExportStatus::Failed:
        fnd::Logger::log("AVAssetExportSessionStatusFailed");
        outside::ProgressHUD::dismiss();
        KelTools::showMessageInBottom("视频处理失败，请重试");
        return;
    default:
        outside::ProgressHUD::dismiss();
        KelTools::showMessageInBottom("视频处理已取消");
        return;
    }
}

// ---- upload ----

void VDCollectVideoDetailViewController::uploadVideo(const std::string& videoPath, const std::shared_ptr<ui::Image>& image)
{
    // Offline: the exported file is deleted and nothing is sent.
    if (AppDelegate::isOffline()) {
        outside::ProgressHUD::dismiss();
        KelTools::showMessageInBottom("暂无网络，请检查后重试");
        removeFile(videoPath);
        return;
    }
    // Sent on its own (not after an export of this screen), the upload is an action of its own.
    auto action = m_signUp ? m_signUp : ServerAction::begin(ServerData::Messages);
    if (!action) {
        outside::ProgressHUD::dismiss();
        removeFile(videoPath);
        return;
    }
    std::weak_ptr<VDCollectVideoDetailViewController> weak = self<VDCollectVideoDetailViewController>();
    // Every outcome deletes the exported file and dismisses the HUD, even when the screen is gone;
    // only a live screen is told the result.
    auto ended = [weak, videoPath](bool success) {
        removeFile(videoPath);
        outside::ProgressHUD::dismiss();
        if (auto screen = weak.lock())
            screen->uploadEnded(success);
    };
    // The activity id is captured when the upload is sent, so a later load cannot change where the
    // entry goes.
    const std::string activity = m_shownActivityID;
    action->send(
        [videoPath, image, activity](http::Success success, http::Failure failure) {
            VDUploadRequest::uploadVideo(videoPath, image, activity, std::move(success), std::move(failure));
        },
        [ended](const fnd::Value& reply) { ended(ReplyEnvelope::isOk(reply)); },
        [ended](const http::Error&) { ended(false); });
}

void VDCollectVideoDetailViewController::uploadEnded(bool success)
{
    // Only a successful entry makes the screen reload when it reappears.
    m_entryAdded = success;
    auto page = std::make_shared<VDUploadVideoStateViewController>();
    // The result page takes the outcome as the text "1" for success or "0" for failure.
    page->isSuccess = success ? "1" : "0";
    page->activityScreen = self<VDCollectVideoDetailViewController>();
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}
