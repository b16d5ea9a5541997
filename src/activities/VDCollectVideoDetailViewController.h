#pragma once

#include "activities/VDCollectVideoActivityModel.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/Value.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>

class ServerAction;

namespace media {
class AssetExport;
}
namespace ui {
class Button;
class Image;
class ImageView;
}

// "活动详情": one video activity with its banner, title and time, participants and
// requirements, and at the bottom the recording agreement and the sign-up button. Signing up
// records or picks a video of at most 240 s, exports it to MPEG-4 with a thumbnail from its
// first picture, uploads both and shows how the upload ended.
class VDCollectVideoDetailViewController : public XXBasicViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public ui::ActionSheetDelegate,
                                           public ui::ImagePickerDelegate {
public:
    VDCollectVideoDetailViewController();
    ~VDCollectVideoDetailViewController() override;
    const char* className() const override { return "VDCollectVideoDetailViewController"; }

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::Button> startButton;
    std::shared_ptr<ui::Button> agreeButton;
    bool isNeedSave = false;
    std::shared_ptr<VDCollectVideoActivityModel> model;
    std::string activityID;

    // The longest video that can be entered, in seconds, and the camera's recording limit.
    static constexpr double maximumVideoSeconds = 240;
    static constexpr double cameraMaximumSeconds = 237;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadActivityDetailData();
    void reloadDataButtonClick(ui::Control& sender);
    void creatUI();
    void agreeButtonClick(ui::Control& sender);
    void userAgreementButtonClick(ui::Control& sender);
    void startActivityButtonClick();
    void startActivityButtonTapped(ui::Control&) { startActivityButtonClick(); }

    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    void didFinishPickingMedia(ui::ImagePicker& picker, const ui::ImagePickerInfo& info) override;
    bool canUserPickVideosFromPhotoLibrary() const;
    static bool cameraSupportsMedia(const std::string& mediaType, ui::ImagePickerSourceType sourceType);

    // Exports the video at `sourceUrl` and then uploads it with its thumbnail.
    void converVideoWithSourceUrl(const std::string& sourceUrl);
    // Uploads an exported file and its thumbnail; the file is removed once the upload has ended.
    void uploadVideo(const std::string& videoPath, const std::shared_ptr<ui::Image>& image);

    // --- table ---
    int numberOfSections(ui::TableView&) override { return 3; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView&, int) override { return 5; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    // The entries of this activity (participants row).
    void openEntries();
    void activityReplied(const fnd::Value& reply, uint64_t load, const std::string& requested);
    void activityFailed(const http::Error& error, uint64_t load);
    // The banner and the bottom bar for the activity shown: open or ended, from its end time.
    void showBannerAndState();
    void exportEnded(const std::shared_ptr<media::AssetExport>& exporter, const std::shared_ptr<ui::Image>& thumbnail);
    void uploadEnded(bool success);
    double requirementsHeight() const;

    std::shared_ptr<media::AssetExport> m_export;
    // A sign-up is one server action from the export's start to the upload's reply.
    std::shared_ptr<ServerAction> m_signUp;
    // The activity on screen, which sign-ups and the entries go to: `activityID` names the one
    // asked for, and becomes the one shown only when the server has answered it.
    std::string m_shownActivityID;
    // Loads sent so far; only the latest one's answer is applied.
    uint64_t m_loads = 0;
    // An entry went up since the activity was last loaded: it is loaded again on return.
    bool m_entryAdded = false;
};
