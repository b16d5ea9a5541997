#include "common/ViewSimpleFrame.h"

#include <gtest/gtest.h>

#include <functional>

TEST(ViewSimpleFrame, EachSetterChangesOnlyItsOwnPart)
{
    struct Case {
        const char* name;
        std::function<void(ui::View&)> set;
        ui::Rect expected;
    } cases[] = {
        { "setRight", [](ui::View& v) { SimpleFrame::setRight(v, 100); }, { 70, 20, 30, 40 } },
        { "setBottom", [](ui::View& v) { SimpleFrame::setBottom(v, 100); }, { 10, 60, 30, 40 } },
        { "setX", [](ui::View& v) { SimpleFrame::setX(v, 5); }, { 5, 20, 30, 40 } },
        { "setLeft", [](ui::View& v) { SimpleFrame::setLeft(v, 6); }, { 6, 20, 30, 40 } },
        { "setY", [](ui::View& v) { SimpleFrame::setY(v, 7); }, { 10, 7, 30, 40 } },
        { "setTop", [](ui::View& v) { SimpleFrame::setTop(v, 8); }, { 10, 8, 30, 40 } },
        { "setWidth", [](ui::View& v) { SimpleFrame::setWidth(v, 50); }, { 10, 20, 50, 40 } },
        { "setHeight", [](ui::View& v) { SimpleFrame::setHeight(v, 60); }, { 10, 20, 30, 60 } },
        { "setSize", [](ui::View& v) { SimpleFrame::setSize(v, { 1, 2 }); }, { 10, 20, 1, 2 } },
        { "setOrigin", [](ui::View& v) { SimpleFrame::setOrigin(v, { 3, 4 }); }, { 3, 4, 30, 40 } },
        { "setCenterX", [](ui::View& v) { SimpleFrame::setCenterX(v, 100); }, { 85, 20, 30, 40 } },
        { "setCenterY", [](ui::View& v) { SimpleFrame::setCenterY(v, 100); }, { 10, 80, 30, 40 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::View view(ui::Rect(10, 20, 30, 40));
        c.set(view);
        EXPECT_EQ(view.frame(), c.expected);
    }
}

TEST(ViewSimpleFrame, ReadsEdgesAndCorners)
{
    ui::View view(ui::Rect(10, 20, 30, 40));
    EXPECT_EQ(SimpleFrame::x(view), 10);
    EXPECT_EQ(SimpleFrame::left(view), 10);
    EXPECT_EQ(SimpleFrame::y(view), 20);
    EXPECT_EQ(SimpleFrame::top(view), 20);
    EXPECT_EQ(SimpleFrame::width(view), 30);
    EXPECT_EQ(SimpleFrame::height(view), 40);
    EXPECT_EQ(SimpleFrame::size(view), (ui::Size { 30, 40 }));
    EXPECT_EQ(SimpleFrame::origin(view), (ui::Point { 10, 20 }));
    EXPECT_EQ(SimpleFrame::centerX(view), 25);
    EXPECT_EQ(SimpleFrame::centerY(view), 40);
    EXPECT_EQ(SimpleFrame::right(view), 40);
    EXPECT_EQ(SimpleFrame::bottom(view), 60);
    EXPECT_EQ(SimpleFrame::bottomLeft(view), (ui::Point { 10, 60 }));
    EXPECT_EQ(SimpleFrame::bottomRight(view), (ui::Point { 40, 60 }));
    EXPECT_EQ(SimpleFrame::topRight(view), (ui::Point { 40, 20 }));
}
