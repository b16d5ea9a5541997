/*
 * Runs the first-profile screen, whose avatar buttons, nickname field, sex choice and done button
 * are all built in code. Done saves the nickname and sex, then moves the window to the tab bar. A
 * photo goes from picked through VDPickedPhoto::prepare and uploadHeadImageWithImage to
 * uploadFinished, and each step bumps uploadAttempt so that only the latest pick's result counts.
 * That path shares upload, uploadAttempt and saveWaiting with doneButtonClick: a Done tapped
 * during the upload sets saveWaiting, and uploadFinished starts the save instead. viewDidLoad must
 * call loadFromNib before styling, because the styling uses the views it creates.
 */
#include "personal/VDSettingUserBasicInfoViewController.h"

#include "account/AccountText.h"
#include "app/AppDelegate.h"
#include "app/VDTabBarViewController.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "personal/VDProfileRequests.h"
#include "platforms/VDPickedPhoto.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/outside/PushClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PickedImage.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <any>

VDSettingUserBasicInfoViewController::~VDSettingUserBasicInfoViewController() = default;

void VDSettingUserBasicInfoViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    loadFromNib();
    view()->setBackgroundColor(ui::Color::white());
    setImageButton->setTitleColor(colorWithHexString("f14b83"));
    nichNameTF->textColor = colorWithHexString("333333");
    nichNameTF->borderStyle = ui::TextBorderStyle::None;
    for (auto& label : { nickName, sexLabel, nvLabel, nanLabel })
        label->setTextColor(colorWithHexString("111111"));
    headButton->setClipsToBounds(true);
    headButton->layer()->cornerRadius = 45;
    doneButton->setTitleColor(ui::Color::white());
    doneButton->setBackgroundColor(colorWithHexString("f14b83"));
    doneButton->setClipsToBounds(true);
    doneButton->layer()->cornerRadius = 5;
    for (auto& choice : { womanButt, manButt }) {
        choice->setImage(ui::Image::named("性别未选"), ui::ControlState::Normal);
        choice->setImage(ui::Image::named("性别选中"), ui::ControlState::Selected);
    }
    // Woman is the preselected choice, matching sex's initial 1, so a host who taps neither button
    // saves "1".
    womanButt->setSelected(true);
    manButt->setSelected(false);
    sex = 1;

    // The observer holds the screen weakly, so it neither keeps the screen alive nor calls into
    // one that is gone. The returned token is kept in textObserver for the screen's life.
    std::weak_ptr<VDSettingUserBasicInfoViewController> weak = self<VDSettingUserBasicInfoViewController>();
    textObserver = fnd::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
        [weak](const fnd::Notification& note) {
            if (auto screen = weak.lock())
                screen->textFieldTextDidChangeOneCI(note);
        });
}

void VDSettingUserBasicInfoViewController::loadFromNib()
{
    // Centred views take their x from the screen width. On a 375-point screen, the 90-point avatar
    // button sits at (375 − 90) / 2 = 142.5.
    const double width = ui::Screen::main().bounds().width();
    auto me = self<VDSettingUserBasicInfoViewController>();
    // Every view built here gets its accessibility identifier and is added to the root view in one
    // step.
    auto add = [this](const std::shared_ptr<ui::View>& part, const char* id) {
        part->setAccessibilityIdentifier(id);
        view()->addSubview(part);
    };
    auto caption = [&](const ui::Rect& frame, const char* text, const char* id) {
        auto label = std::make_shared<ui::Label>(frame);
        label->setText(text);
        label->setFont(ui::Font::system(16));
        add(label, id);
        return label;
    };

    headButton = std::make_shared<ui::Button>(ui::Rect((width - 90) / 2, 70, 90, 90));
    headButton->setBackgroundImage(ui::Image::named("头像"));
    add(headButton, "headButton");
    setImageButton = std::make_shared<ui::Button>(ui::Rect((width - 120) / 2, 168, 120, 30));
    setImageButton->setTitle("设置头像");
    setImageButton->titleLabel()->setFont(ui::Font::system(15));
    add(setImageButton, "setImageButton");
    // The avatar and the caption button under it both open the same chooser.
    for (auto& control : { headButton, setImageButton })
        control->addTarget(me, &VDSettingUserBasicInfoViewController::chooseHeadImageViewButtonClick,
                           ui::ControlEvent::TouchUpInside);

    // Each rule is a half-point line inset 20 points from both edges.
    auto line = [&](double y) {
        auto rule = std::make_shared<ui::View>(ui::Rect(20, y, width - 40, 0.5));
        rule->setBackgroundColor(colorWithHexString("dddddd"));
        view()->addSubview(rule);
    };
    nickName = caption({ 20, 226, 60, 44 }, "昵称", "nickName");
    nichNameTF = std::make_shared<ui::TextField>(ui::Rect(80, 226, width - 100, 44));
    nichNameTF->setPlaceholder("请输入昵称");
    nichNameTF->font = ui::Font::system(16);
    nichNameTF->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    add(nichNameTF, "nichNameTF");
    line(270);

    sexLabel = caption({ 20, 276, 60, 44 }, "性别", "sexLabel");
    // The 24-point radio buttons are centred in the 44-point caption row: 276 + (44 − 24) / 2 =
    // 286.
    womanButt = std::make_shared<ui::Button>(ui::Rect(80, 286, 24, 24));
    add(womanButt, "womanButt");
    nvLabel = caption({ 108, 276, 40, 44 }, "女", "nvLabel");
    manButt = std::make_shared<ui::Button>(ui::Rect(160, 286, 24, 24));
    add(manButt, "manButt");
    nanLabel = caption({ 188, 276, 40, 44 }, "男", "nanLabel");
    womanButt->addTarget(me, &VDSettingUserBasicInfoViewController::chooseWomanButtonClick,
                         ui::ControlEvent::TouchUpInside);
    manButt->addTarget(me, &VDSettingUserBasicInfoViewController::chooseManButtonClick,
                       ui::ControlEvent::TouchUpInside);
    line(320);

    doneButton = std::make_shared<ui::Button>(ui::Rect(30, 360, width - 60, 44));
    doneButton->setTitle("完成");
    add(doneButton, "doneButton");
    doneButton->addTarget(me, &VDSettingUserBasicInfoViewController::doneButtonClick, ui::ControlEvent::TouchUpInside);
}

void VDSettingUserBasicInfoViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void VDSettingUserBasicInfoViewController::chooseWomanButtonClick(ui::Control&)
{
    // Editing is ended first, so the keyboard closes as the choice is made.
    view()->endEditing(true);
    sex = 1;
    womanButt->setSelected(true);
    manButt->setSelected(false);
}

void VDSettingUserBasicInfoViewController::chooseManButtonClick(ui::Control&)
{
    view()->endEditing(true);
    sex = 0;
    manButt->setSelected(true);
    womanButt->setSelected(false);
}

void VDSettingUserBasicInfoViewController::textFieldTextDidChangeOneCI(const fnd::Notification& note)
{
    // The observer hears this notification from whichever field posts it. Only this screen's
    // field, compared by pointer, is handled, and an object of any other type is ignored.
    auto* const* field = std::any_cast<ui::TextField*>(&note.object);
    if (!field || *field != nichNameTF.get())
        return;
    // When accountCutField returns true for the 15-character limit, editing ends and the keyboard
    // closes.
    if (accountCutField(*nichNameTF, nicknameLength))
        view()->endEditing(true);
}

void VDSettingUserBasicInfoViewController::chooseHeadImageViewButtonClick(ui::Control&)
{
    view()->endEditing(true);
    VDProfileRequests::chooseHeadImage(self<VDSettingUserBasicInfoViewController>(),
                                       &VDSettingUserBasicInfoViewController::picked);
}

void VDSettingUserBasicInfoViewController::picked(const std::shared_ptr<const ui::PickedImage>& image)
{
    // The avatar counts as set from the pick: a save tapped while it decodes waits for its upload.
    headButton->setSelected(true);
    upload = Upload::Running;
    // This is the first of two bumps per pick. With picks A then B numbered 1 and 2, A's prepare
    // result arrives carrying 1 against 2 and is ignored.
    const int attempt = ++uploadAttempt;
    std::weak_ptr<VDSettingUserBasicInfoViewController> weak = self<VDSettingUserBasicInfoViewController>();
    VDPickedPhoto::prepare(image, {}, weak, [weak, attempt](const VDPickedPhoto::Result& result) {
        auto screen = weak.lock();
        // A photo picked after this one decides.
        if (!screen || attempt != screen->uploadAttempt || result.outcome == VDPickedPhoto::Outcome::Dropped)
            return;
        if (result.outcome == VDPickedPhoto::Outcome::Refused) {
            screen->uploadFinished(false, result.message);
            return;
        }
        // The decoded image is shown for the Selected state, which was set at the pick, and its
        // PNG goes up.
        screen->headButton->setImage(result.image, ui::ControlState::Selected);
        screen->uploadHeadImageWithImage(result.png);
    });
}

void VDSettingUserBasicInfoViewController::uploadHeadImageWithImage(const std::shared_ptr<const std::vector<uint8_t>>& png)
{
    // The count is bumped again, so a pick made during this upload makes its reply stale. For
    // example, the upload holds 2 and a new pick moves the count to 3, so the reply for 2 changes
    // nothing here.
    upload = Upload::Running;
    const int attempt = ++uploadAttempt;
    std::weak_ptr<VDSettingUserBasicInfoViewController> weak = self<VDSettingUserBasicInfoViewController>();
    VDProfileRequests::uploadHeadImage(png, nullptr, [weak, attempt](VDProfileRequests::Result result) {
        // Only the avatar shown now counts: the reply for one picked before it changes nothing.
        if (auto screen = weak.lock(); screen && attempt == screen->uploadAttempt)
            screen->uploadFinished(result == VDProfileRequests::Result::Saved);
    });
}

void VDSettingUserBasicInfoViewController::uploadFinished(bool ok, const std::string& failure)
{
    upload = ok ? Upload::Done : Upload::Failed;
    // On failure, a waiting save is dropped, the HUD it showed is hidden and Done is enabled
    // again, because the host must pick a photo before saving.
    if (!ok) {
        // The server has no avatar: the host picks one again before the profile can be saved.
        headButton->setSelected(false);
        saveWaiting = false;
        outside::ProgressHUD::hideHUDForView(*view(), false);
        doneButton->setEnabled(true);
        outside::ProgressHUD::showFailure(failure);
        return;
    }
    // A save that waited for this upload starts now. Without one, nothing more happens, and a
    // later Done goes straight to save.
    if (saveWaiting) {
        saveWaiting = false;
        save();
    }
}

void VDSettingUserBasicInfoViewController::doneButtonClick(ui::Control&)
{
    view()->endEditing(true);
    // The checks run as avatar, then nickname, then network, and each returns before Done is
    // disabled, so the host can tap again after fixing the problem.
    if (!headButton->isSelected()) {
        showAlert("提示！", "您还没有设置自己的头像，快去设置吧~");
        return;
    }
    if (nichNameTF->text().empty()) {
        showAlert("提示！", "您还没有设置自己的昵称，快去设置吧~");
        return;
    }
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("无可用网络，请设置后重试");
        return;
    }
    doneButton->setEnabled(false);
    // A failed upload never reaches this point, because uploadFinished clears headButton's
    // selection and the avatar check stops it. With Done here, the save starts at once.
    if (upload == Upload::Running) {
        // The profile is saved once the avatar is in, so the host never enters without one.
        saveWaiting = true;
        outside::ProgressHUD::showHUDAddedTo(view(), true);
        return;
    }
    save();
}

void VDSettingUserBasicInfoViewController::save()
{
    // This hides the HUD shown by a save that waited, and disables Done for the path that came
    // straight from the tap.
    outside::ProgressHUD::hideHUDForView(*view(), false);
    doneButton->setEnabled(false);
    std::weak_ptr<VDSettingUserBasicInfoViewController> weak = self<VDSettingUserBasicInfoViewController>();
    // sex goes out as "1" or "0", and the nickname is the field's text at this moment.
    VDProfileRequests::saveProfile(nichNameTF->text(), std::to_string(sex), [weak](VDProfileRequests::Result result) {
        auto screen = weak.lock();
        if (!screen)
            return;
        // Once saved the screen is on its way out: a second tap would save again and schedule a
        // second welcome.
        screen->doneButton->setEnabled(result != VDProfileRequests::Result::Saved);
        // Refused and Failed leave Done enabled for another try. Superseded, which saveProfile
        // gives when no action could begin, shows nothing.
        switch (result) {
        case VDProfileRequests::Result::Saved:
            outside::ProgressHUD::showSuccess("设置成功");
            // enterTheApp is static and captures nothing, so it runs after 0.8 seconds even if the
            // screen is gone by then.
            fnd::RunLoop::main().after(enterDelay, [] { enterTheApp(); });
            break;
        case VDProfileRequests::Result::Refused:
            outside::ProgressHUD::showFailure("设置失败，请重试");
            break;
        case VDProfileRequests::Result::Failed:
            outside::ProgressHUD::showFailure("设置失败");
            break;
        case VDProfileRequests::Result::Superseded:
            break;
        }
    });
}

void VDSettingUserBasicInfoViewController::enterTheApp()
{
    // The welcome notice fires 10 seconds after entering, with a badge of 1, under the key
    // localPush.
    outside::PushClient::LocalNotification welcome;
    welcome.fireDate = fnd::RunLoop::main().now() + welcomeDelay;
    welcome.alertBody = welcomeText;
    welcome.badge = 1;
    welcome.identifierKey = "localPush";
    outside::PushClient::shared().setLocalNotification(welcome);
    // The registration stack goes with the old root.
    if (auto window = AppDelegate::shared()->window)
        window->setRootViewController(std::make_shared<VDTabBarViewController>());
}
