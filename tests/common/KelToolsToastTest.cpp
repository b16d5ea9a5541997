#include "common/KelTools.h"
#include "common/StringAddition.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

class KelToolsToastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        fnd::RunLoop::main().reset();
    }
    std::vector<std::shared_ptr<ui::View>> toasts() const
    {
        std::vector<std::shared_ptr<ui::View>> found;
        for (const auto& view : window->subviews())
            if (view->accessibilityIdentifier() == "toast")
                found.push_back(view);
        return found;
    }
    static std::shared_ptr<ui::Label> labelOf(const std::shared_ptr<ui::View>& box)
    {
        return std::dynamic_pointer_cast<ui::Label>(box->subviews().at(0));
    }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::Window> window;
};

TEST_F(KelToolsToastTest, BottomToastSitsAboveTheBottomAndFadesAway)
{
    KelTools::showMessageInBottom("请检查网络连接");
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 1u);
    auto box = shown[0];
    const ui::Size size = ui::TextMetrics::measure("请检查网络连接", ui::Font::system(17), { 290, 9000 });
    EXPECT_EQ(box->frame(), ui::Rect((375 - size.width - 20) / 2, 667 - 100, size.width + 20, size.height + 10));
    EXPECT_EQ(box->layer()->cornerRadius, 5);
    auto label = labelOf(box);
    EXPECT_EQ(label->text(), "请检查网络连接");
    EXPECT_EQ(label->font(), ui::Font::boldSystem(15));
    EXPECT_EQ(label->frame(), ui::Rect(10, 5, size.width, size.height));

    fnd::RunLoop::main().advance(0.75);
    EXPECT_EQ(toasts().size(), 1u);
    EXPECT_GT(box->presentation().alpha, 0);
    EXPECT_LT(box->presentation().alpha, 1);
    fnd::RunLoop::main().advance(0.8);
    fnd::RunLoop::main().runOnce();
    EXPECT_TRUE(toasts().empty());
}

TEST_F(KelToolsToastTest, CentreToastIsCentredAndTwoToastsStack)
{
    KelTools::showMessageInCentre("注册成功");
    fnd::RunLoop::main().advance(0.5);
    KelTools::showMessageInBottom("second");
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 2u);
    const double width = stringSizeWidthWithFontSize("注册成功", 18, 100);
    EXPECT_EQ(shown[0]->bounds().size.width, width + 70);
    EXPECT_EQ(shown[0]->bounds().size.height, 80);
    EXPECT_EQ(shown[0]->center(), (ui::Point { 187.5, 333.5 }));
    EXPECT_EQ(labelOf(shown[0])->font(), ui::Font::boldSystem(18));
    fnd::RunLoop::main().advance(1.1);
    fnd::RunLoop::main().runOnce();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(labelOf(toasts()[0])->text(), "second");
    fnd::RunLoop::main().advance(0.5);
    fnd::RunLoop::main().runOnce();
    EXPECT_TRUE(toasts().empty());
}

TEST_F(KelToolsToastTest, NoKeyWindowShowsNothing)
{
    window.reset();
    KelTools::showMessageInBottom("x");
    KelTools::showMessageInCentre("x");
    SUCCEED();
}
