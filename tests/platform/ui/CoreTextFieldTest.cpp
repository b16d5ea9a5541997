#include "CoreUiFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Keyboard.h"

#include <any>

using namespace ui;

namespace {

// Refuses anything that would make the text longer than `limit` UTF-16 units.
struct LimitDelegate : TextFieldDelegate {
    size_t limit = 11;
    std::vector<std::pair<TextRange, std::string>> asked;
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override
    {
        asked.push_back({ range, replacement });
        return utf16::length(field.text()) - range.length + utf16::length(replacement) <= limit;
    }
};

class CoreTextFieldTest : public CoreUiTest {
protected:
    void SetUp() override
    {
        CoreUiTest::SetUp();
        fnd::NotificationCenter::defaultCenter().removeAllObservers();
        field = std::make_shared<TextField>(Rect(20, 100, 300, 40));
        window->addSubview(field);
    }
    void TearDown() override
    {
        fnd::NotificationCenter::defaultCenter().removeAllObservers();
        field.reset();
        CoreUiTest::TearDown();
    }
    std::shared_ptr<TextField> field;
};

}

TEST_F(CoreTextFieldTest, DelegateRefusalLeavesTheTextUnchanged)
{
    auto delegate = std::make_shared<LimitDelegate>();
    delegate->limit = 3;
    field->delegate = delegate;
    int edits = 0;
    field->addAction([&](Control&) { ++edits; }, ControlEvent::EditingChanged);

    field->userInsertText("12345");
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(edits, 3);
    ASSERT_EQ(delegate->asked.size(), 5u);
    EXPECT_EQ(delegate->asked[3].first, (TextRange { 3, 0 }));

    // Ranges count UTF-16 units: an emoji is two.
    field->setText("");
    delegate->limit = 10;
    delegate->asked.clear();
    field->userInsertText("中😀");
    field->userDeleteBackward();
    ASSERT_EQ(delegate->asked.size(), 3u);
    EXPECT_EQ(delegate->asked[1].first, (TextRange { 1, 0 }));
    EXPECT_EQ(delegate->asked[2].first, (TextRange { 1, 2 }));
    EXPECT_EQ(field->text(), "中");
}

TEST_F(CoreTextFieldTest, TextDidChangeIsPostedForUserEditsOnlyInRegistrationOrder)
{
    std::vector<std::string> calls;
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto first = center.addObserver(TextField::textDidChangeNotification, [&](const fnd::Notification& note) {
        EXPECT_EQ(std::any_cast<TextField*>(note.object), field.get());
        calls.push_back("first:" + field->text());
    });
    auto second = center.addObserver(TextField::textDidChangeNotification,
                                     [&](const fnd::Notification&) { calls.push_back("second:" + field->text()); });

    field->setText("138");
    EXPECT_TRUE(calls.empty());

    field->userInsertText("1");
    field->userDeleteBackward();
    EXPECT_EQ(calls, (std::vector<std::string> { "first:1381", "second:1381", "first:138", "second:138" }));

    // A refused edit posts nothing.
    auto delegate = std::make_shared<LimitDelegate>();
    delegate->limit = 0;
    field->delegate = delegate;
    calls.clear();
    field->userInsertText("x");
    EXPECT_TRUE(calls.empty());
}

TEST_F(CoreTextFieldTest, FocusMovesBetweenFieldsAndEndEditingDropsIt)
{
    auto other = std::make_shared<TextField>(Rect(20, 200, 300, 40));
    window->addSubview(other);
    std::vector<std::string> events;
    field->addAction([&](Control&) { events.push_back("field begin"); }, ControlEvent::EditingDidBegin);
    field->addAction([&](Control&) { events.push_back("field end"); }, ControlEvent::EditingDidEnd);
    other->addAction([&](Control&) { events.push_back("other begin"); }, ControlEvent::EditingDidBegin);

    window->sendTap({ 50, 120 });
    EXPECT_TRUE(field->isFirstResponder());
    window->sendTap({ 50, 220 });
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_EQ(events, (std::vector<std::string> { "field begin", "field end", "other begin" }));

    window->endEditing(true);
    EXPECT_EQ(View::currentFirstResponder(), nullptr);

    // A disabled field cannot be typed into.
    field->setEnabled(false);
    EXPECT_FALSE(field->userInsertText("1"));
    EXPECT_EQ(field->text(), "");
}

TEST_F(CoreTextFieldTest, TextViewTellsItsDelegateOfUserEdits)
{
    struct Delegate : TextViewDelegate {
        int changes = 0;
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto view = std::make_shared<TextView>(Rect(0, 300, 300, 100));
    auto delegate = std::make_shared<Delegate>();
    view->delegate = delegate;
    window->addSubview(view);
    int posted = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(TextView::textDidChangeNotification,
                                                                       [&](const fnd::Notification&) { ++posted; });
    view->setText("set by code");
    EXPECT_EQ(delegate->changes, 0);
    view->setText("");
    view->userInsertText("好的");
    EXPECT_EQ(view->text(), "好的");
    EXPECT_EQ(delegate->changes, 2);
    EXPECT_EQ(posted, 2);
}

TEST_F(CoreTextFieldTest, KeyboardRisesOnceAcrossFieldsAndGoesDownWithTheLast)
{
    auto other = std::make_shared<TextField>(Rect(20, 200, 300, 40));
    other->keyboardType = KeyboardType::NumberPad;
    window->addSubview(other);
    std::vector<std::string> seen;
    std::vector<double> heights, tops;
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto shows = center.addObserver(Keyboard::willShowNotification, [&](const fnd::Notification&) { seen.push_back("show"); });
    auto hides = center.addObserver(Keyboard::willHideNotification, [&](const fnd::Notification&) { seen.push_back("hide"); });
    auto frames = center.addObserver(Keyboard::willChangeFrameNotification, [&](const fnd::Notification& note) {
        auto& end = note.userInfo[Keyboard::frameEndKey];
        heights.push_back(end["height"].get<double>());
        tops.push_back(end["y"].get<double>());
    });

    field->becomeFirstResponder();
    other->becomeFirstResponder();   // the number pad is lower: the frame changes, no hide
    window->endEditing(true);
    EXPECT_EQ(seen, (std::vector<std::string> { "show", "show", "hide" }));
    EXPECT_EQ(heights, (std::vector<double> { 253, 216, 216 }));
    EXPECT_EQ(tops, (std::vector<double> { 667 - 253, 667 - 216, 667 }));
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(Keyboard::frame().y(), 667);
}
