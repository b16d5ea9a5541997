#pragma once

#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VDPhotoChooser;

namespace ui {
class Image;
class PickedImage;
}

// The first-profile screen a new host sees after registering: an avatar, a nickname and the
// sex, then the tab bar.
class VDSettingUserBasicInfoViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDSettingUserBasicInfoViewController"; }
    ~VDSettingUserBasicInfoViewController() override;

    // Characters a nickname may have.
    static constexpr size_t nicknameLength = 15;
    // Seconds between the saved profile and the tab bar, and until the welcome notice.
    static constexpr double enterDelay = 0.8;
    static constexpr double welcomeDelay = 10;
    static constexpr const char* welcomeText =
        "恭喜您已经成为Vardly用户，赶快去完善申请资料，挑选自己喜欢的平台申请开播吧~";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // 1 woman, 0 man.
    int sex = 1;
    std::shared_ptr<ui::Button> headButton;
    std::shared_ptr<ui::Button> setImageButton;
    std::shared_ptr<ui::Label> nickName;
    std::shared_ptr<ui::Label> sexLabel;
    std::shared_ptr<ui::TextField> nichNameTF;
    std::shared_ptr<ui::Button> manButt;
    std::shared_ptr<ui::Button> womanButt;
    std::shared_ptr<ui::Label> nvLabel;
    std::shared_ptr<ui::Label> nanLabel;
    std::shared_ptr<ui::Button> doneButton;
    fnd::NotificationCenter::Token textObserver;

    // Where the picked avatar's upload stands: a save waits for a running one and is refused
    // after a failed one.
    enum class Upload { None, Running, Done, Failed };
    Upload upload = Upload::None;
    // Counts the picks; a reply is the current avatar's when it carries the latest count.
    int uploadAttempt = 0;
    bool saveWaiting = false;

    // The layout file's views and actions.
    void loadFromNib();
    void chooseWomanButtonClick(ui::Control&);
    void chooseManButtonClick(ui::Control&);
    void chooseHeadImageViewButtonClick(ui::Control&);
    void doneButtonClick(ui::Control&);
    void textFieldTextDidChangeOneCI(const fnd::Notification& note);
    void picked(const std::shared_ptr<const ui::PickedImage>& image);
    // The picked avatar's PNG data, made off the main thread.
    void uploadHeadImageWithImage(const std::shared_ptr<const std::vector<uint8_t>>& png);
    // A failed upload (or a photo refused before it) is said with `failure`.
    void uploadFinished(bool ok, const std::string& failure = "头像上传失败，请重新设置");
    void save();
    // The welcome notice is scheduled and the tab bar becomes the window's root.
    static void enterTheApp();
};
