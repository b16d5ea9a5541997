#include "CoreUiFixture.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

using namespace ui;

namespace {

// A message box in the key window that fades out and takes itself away, the way the app's
// toasts are built from the kit.
std::weak_ptr<View> showFadingMessage(const std::string& text)
{
    Window* window = Window::keyWindow();
    auto box = std::make_shared<View>();
    box->setBackgroundColor(Color::black());
    box->layer()->cornerRadius = 5;
    box->setClipsToBounds(true);
    window->addSubview(box);
    Size size = TextMetrics::measure(text, Font::system(17), { 290, 9000 });
    auto label = std::make_shared<Label>(Rect(10, 5, size.width, size.height));
    label->setText(text);
    label->setTextColor(Color::white());
    label->setFont(Font::boldSystem(15));
    label->setTextAlignment(TextAlignment::Center);
    box->addSubview(label);
    Rect screen = Screen::main().bounds();
    box->setFrame({ (screen.width() - size.width - 20) / 2, screen.height() - 100, size.width + 20, size.height + 10 });
    std::weak_ptr<View> weakBox = box;
    View::animate(1.5, [box] { box->setAlpha(0); }, [weakBox](bool) {
        if (auto b = weakBox.lock())
            b->removeFromSuperview();
    });
    return weakBox;
}

}

TEST_F(CoreUiTest, FadingMessageStacksOnTheWindowAndGoesAwayOnItsOwn)
{
    auto first = showFadingMessage("请检查网络连接");
    advance(0.5);
    std::string longText;
    for (int i = 0; i < 5; ++i)
        longText += "手机号码格式不正确，请重新输入";
    auto second = showFadingMessage(longText);
    ASSERT_FALSE(first.expired());
    ASSERT_FALSE(second.expired());
    EXPECT_EQ(window->subviews().size(), 2u);

    // The long text is measured wrapped, but the label shows one truncated line.
    auto box = second.lock();
    auto label = std::static_pointer_cast<Label>(box->subviews().front());
    EXPECT_LE(label->bounds().width(), 290);
    EXPECT_GT(label->bounds().height(), 2 * TextMetrics::lineHeight(Font::system(17)));
    auto lines = label->displayedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\u2026"), std::string::npos);
    EXPECT_DOUBLE_EQ(box->frame().y(), 667 - 100);
    box.reset();
    label.reset();

    // Fading boxes let touches through to what lies below.
    EXPECT_EQ(window->hitTest({ 187, 580 }), window);

    advance(1.0);
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(second.expired());
    advance(0.6);
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(window->subviews().empty());
}
