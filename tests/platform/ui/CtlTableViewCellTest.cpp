#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <string>

using namespace ui;

namespace {

// A title with a value at the right end of the row: each side shows whole where the row has
// room for both, and a long title never pushes the value below half the row.
TEST(CtlTableViewCellTest, ValueRowsGiveEachSideTheRoomItNeeds)
{
    struct Case {
        std::string title, detail;
        bool titleWhole, detailWhole;
    };
    const Case cases[] = {
        { "到账时间", "24小时内到账(节假日顺延)", true, true },
        { "可用余额", "1234.50元", true, true },
        { "清除缓存", "", true, true },
        { "一个很长很长很长很长很长很长很长很长的标题", "0.00M", false, true },
    };
    for (const auto& c : cases) {
        TableViewCell cell(TableViewCellStyle::Value1, "cell");
        cell.setFrame({ 0, 0, 375, 44 });
        cell.textLabel()->setText(c.title);
        cell.detailTextLabel()->setText(c.detail);
        cell.layoutSubviews();
        const Rect title = cell.textLabel()->frame();
        const Rect detail = cell.detailTextLabel()->frame();
        const Size room { 375, 44 };
        EXPECT_EQ(title.width() >= cell.textLabel()->sizeThatFits(room).width, c.titleWhole) << c.title;
        EXPECT_EQ(detail.width() >= cell.detailTextLabel()->sizeThatFits(room).width, c.detailWhole) << c.detail;
        EXPECT_GE(title.width(), c.titleWhole ? 0.0 : (375 - 30) / 2.0 - 1) << c.title;
        EXPECT_LE(title.x() + title.width(), detail.x()) << "the two sides overlap: " << c.title;
        EXPECT_LE(detail.x() + detail.width(), 375.0) << c.detail;
    }
}

}
