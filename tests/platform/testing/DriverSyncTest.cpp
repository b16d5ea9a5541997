/*
 * Tests how the driver waits for the app's slides, presentations and animations before acting, and
 * how it finds texts, placeholders and fields, taps them, or fails with a message naming what lay
 * at the spot. The fixture collects every log line the driver writes, and SetUp advances one
 * second so the guide screen's cover is gone before each test. Tests reach the guide screen
 * through a weak pointer on the small app and check both the effect of each step and the wording
 * of the log or of the `DriverError` thrown.
 */
#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "SmallApp.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using smallapp::GuideScreen;
using smallapp::SmallApp;
using vt::DriverError;

// The action increments `taps` by reference, so the counter must outlive the button.
std::shared_ptr<ui::Button> countingButton(const std::string& title, ui::Rect frame, int& taps)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title);
    button->addAction([&taps](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    return button;
}

// A screen with one button, "Done", that counts its taps.
class DoneScreen : public ui::ViewController {
public:
    // The driver's log names the screen by this, as in "for the slide to DoneScreen".
    const char* className() const override { return "DoneScreen"; }
    int taps = 0;
    void viewDidLoad() override { view()->addSubview(countingButton("Done", ui::Rect(20, 200, 120, 40), taps)); }
};

class DriverSyncTest : public ::testing::Test {
protected:
    vt::AppHarness harness { smallapp::smallApp() };
    vt::Driver& driver = harness.driver();
    std::vector<std::string> log;

    void SetUp() override
    {
        // Every driver log line is kept for the tests to search.
        driver.setLog([this](const std::string& line) { log.push_back(line); });
        driver.advance(1.0);   // the guide's cover goes
    }
    // The log callback captures this fixture, so it is removed before the fixture goes.
    void TearDown() override { driver.setLog({}); }
    // Null once the small app holds no guide screen.
    std::shared_ptr<GuideScreen> guide() { return SmallApp::guide.lock(); }

    std::string joinedLog() const
    {
        std::string all;
        for (auto& line : log)
            all += line + "\n";
        return all;
    }
};

TEST_F(DriverSyncTest, AnActionRightAfterAPushWaitsForTheSlideAndSaysSo)
{
    auto next = std::make_shared<DoneScreen>();
    // Pushed with animation and tapped at once: the driver waits for the slide to end, then taps.
    guide()->navigationController()->pushViewController(next, true);
    driver.tap("Done");
    EXPECT_EQ(next->taps, 1);
    EXPECT_NE(joinedLog().find("for the slide to DoneScreen"), std::string::npos) << joinedLog();

    // The screen below is on its way out: after the slide there is nothing of it to tap.
    guide()->navigationController()->popViewController(true);
    EXPECT_THROW(driver.tap("Done"), DriverError);
    EXPECT_EQ(next->taps, 1);
}

TEST_F(DriverSyncTest, AnActionRightAfterAPresentationWaitsForIt)
{
    auto modal = std::make_shared<DoneScreen>();
    guide()->presentViewController(modal, true);
    driver.tap("Done");
    EXPECT_EQ(modal->taps, 1);
    EXPECT_NE(joinedLog().find("DoneScreen"), std::string::npos) << joinedLog();
}

TEST_F(DriverSyncTest, AButtonMovingInIsTappedWhereItComesToRest)
{
    int taps = 0;
    auto button = countingButton("Late", ui::Rect(240, 400, 120, 40), taps);
    guide()->view()->addSubview(button);
    // The button slides from x = 240 to x = 20 over 0.4 s; the tap lands where it comes to rest.
    ui::View::animate(0.4, [&] { button->setFrame(ui::Rect(20, 400, 120, 40)); });
    driver.tap("Late");
    EXPECT_EQ(taps, 1);
    EXPECT_NE(joinedLog().find("for the animation of Button \"Late\""), std::string::npos) << joinedLog();
}

TEST_F(DriverSyncTest, ANeverEndingAnimationIsWaitedForOnlyUpToTheLimit)
{
    int taps = 0;
    auto button = countingButton("Busy", ui::Rect(20, 400, 120, 40), taps);
    guide()->view()->addSubview(button);
    // A 100 second animation outlasts a `syncLimit` of 1, so the driver gives up waiting and the
    // tap throws.
    ui::View::animate(100, [&] { button->setAlpha(0.5); });
    driver.syncLimit = 1;
    EXPECT_THROW(driver.tap("Busy"), DriverError) << "an animating button takes no touch";
    EXPECT_NE(joinedLog().find("gave up waiting"), std::string::npos) << joinedLog();
}

TEST_F(DriverSyncTest, ATextUnderATransparentButtonOfItsScreenTapsTheButton)
{
    auto label = std::make_shared<ui::Label>(ui::Rect(20, 400, 200, 30));
    label->setText("Terms of use");
    guide()->view()->addSubview(label);
    int taps = 0;
    // An untitled button of the same screen lies over the label, so the tap on the text goes to
    // the button.
    auto overlay = countingButton("", ui::Rect(10, 395, 260, 40), taps);
    guide()->view()->addSubview(overlay);

    driver.tap("Terms of use");
    EXPECT_EQ(taps, 1);
}

TEST_F(DriverSyncTest, ATextCoveredByAnotherScreensOverlayIsNotTapped)
{
    auto label = std::make_shared<ui::Label>(ui::Rect(20, 400, 200, 30));
    label->setText("Terms of use");
    guide()->view()->addSubview(label);
    int taps = 0;
    auto overlay = countingButton("", ui::Rect(0, 380, 375, 80), taps);
    // Added to the window, not to the guide's view, this button covers the label from outside its
    // screen.
    SmallApp::window->addSubview(overlay);

    try {
        driver.tap("Terms of use");
        FAIL() << "the tap went to an overlay of the window";
    } catch (const DriverError& error) {
        EXPECT_NE(std::string(error.what()).find("is covered by Button"), std::string::npos) << error.what();
    }
    EXPECT_EQ(taps, 0);
}

TEST_F(DriverSyncTest, ATapThatNothingTakesFailsAndSaysWhatLayThere)
{
    auto label = std::make_shared<ui::Label>(ui::Rect(20, 400, 200, 30));
    label->setText("Just words");
    // Enabled for touches but with no action, the label takes the tap and nothing happens.
    label->setUserInteractionEnabled(true);
    guide()->view()->addSubview(label);
    try {
        driver.tap("Just words");
        FAIL() << "a tap on plain text passed silently";
    } catch (const DriverError& error) {
        std::string what = error.what();
        EXPECT_NE(what.find("did nothing"), std::string::npos) << what;
        EXPECT_NE(what.find("Label \"Just words\""), std::string::npos) << what;
    }

    // A disabled button takes the touch as on a phone and nothing happens: the step fails there
    // and names the button, not later for a reason that hides it.
    int taps = 0;
    auto off = countingButton("Off", ui::Rect(20, 460, 120, 40), taps);
    off->setEnabled(false);
    guide()->view()->addSubview(off);
    try {
        driver.tap("Off");
        ADD_FAILURE() << "a tap on a disabled button passed silently";
    } catch (const DriverError& error) {
        EXPECT_NE(std::string(error.what()).find("Button \"Off\" is disabled"), std::string::npos) << error.what();
    }
    EXPECT_EQ(taps, 0);
}

TEST_F(DriverSyncTest, APlaceholderIsNotTheFieldsText)
{
    // `sees` ignores a placeholder, while `seesPlaceholder` and `find` accept it.
    EXPECT_FALSE(driver.sees("name")) << "the empty field only shows its placeholder";
    EXPECT_TRUE(driver.seesPlaceholder("name"));
    EXPECT_EQ(driver.find("name"), guide()->nameTF) << "a placeholder still finds its field";
    driver.type("name", "Li");
    EXPECT_TRUE(driver.sees("Li"));
    EXPECT_FALSE(driver.seesPlaceholder("name"));
}

TEST_F(DriverSyncTest, ExpectedTextMatchesLinesOfALabel)
{
    auto label = std::make_shared<ui::Label>(ui::Rect(20, 400, 200, 60));
    label->setNumberOfLines(0);
    // Three lines; matching takes whole lines that follow one another, so part of a line, or lines
    // with one skipped, do not match.
    label->setText("✓\n发送成功\n请查收");
    guide()->view()->addSubview(label);
    struct Case {
        std::string wanted;
        bool seen;
    };
    const std::vector<Case> cases {
        { "发送成功", true },
        { "✓\n发送成功", true },
        { "发送成功\n请查收", true },
        { "✓\n发送成功\n请查收", true },
        { "发送", false },
        { "✓\n请查收", false },
    };
    for (auto& c : cases)
        EXPECT_EQ(driver.sees(c.wanted), c.seen) << c.wanted;
}

TEST_F(DriverSyncTest, PasteClearAndDeleteEditAsAPhoneDoes)
{
    auto& field = guide()->nameTF;
    int before = guide()->edits;
    // The whole pasted text counts as one edit.
    driver.paste("#nameTF", "Li Lei");
    EXPECT_EQ(field->text(), "Li Lei");
    EXPECT_EQ(guide()->edits, before + 1) << "a paste is one edit";
    driver.paste("#nameTF", "007");
    // The field's delegate refuses "007" as a whole, leaving the text as it was.
    EXPECT_EQ(field->text(), "Li Lei") << "the field's delegate refuses the whole paste";

    driver.deleteBackward("#nameTF", 2);
    EXPECT_EQ(field->text(), "Li L");
    // Deleting more characters than the field holds leaves it empty.
    driver.deleteBackward("#nameTF", 10);
    EXPECT_EQ(field->text(), "");

    driver.type("#nameTF", "Han");
    before = guide()->edits;
    // Clearing counts as one edit.
    driver.clear("#nameTF");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(guide()->edits, before + 1) << "select all and delete is one edit";
    EXPECT_THROW(driver.paste("Go", "x"), DriverError) << "a button is no field";
}

TEST_F(DriverSyncTest, ClearUsesTheFieldsClearButtonWhenItHasOne)
{
    struct Refuser : ui::TextFieldDelegate {
        bool textFieldShouldClear(ui::TextField&) override { return false; }
    };
    auto refuser = std::make_shared<Refuser>();
    auto& field = guide()->nameTF;
    // The field shows a clear button while editing, so `clear` uses that button.
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    driver.type("#nameTF", "Mei");
    // The refusing delegate is set after typing, so only the clear asks it.
    field->delegate = refuser;
    driver.clear("#nameTF");
    EXPECT_EQ(field->text(), "Mei") << "the clear button asks the delegate, which refused";
}

}
