#include "common/VDATextFieldTableViewCell.h"
#include "common/VDNoDataTableViewCell.h"
#include "common/VDNoNetworkView.h"

#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <type_traits>

// Only the shared accessor makes one; nothing can build or copy a second.
static_assert(!std::is_default_constructible_v<VDNoNetworkView>);
static_assert(!std::is_copy_constructible_v<VDNoNetworkView>);

TEST(VDNoNetworkViewTest, IsOneObjectThatMovesBetweenScreens)
{
    VDNoNetworkView::resetShared();
    auto first = VDNoNetworkView::shareNoNetWorkView();
    auto second = VDNoNetworkView::shareNoNetWorkView();
    EXPECT_EQ(first, second);

    auto screenA = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 667));
    auto screenB = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 667));
    screenA->addSubview(first);
    screenB->addSubview(second);
    EXPECT_TRUE(screenA->subviews().empty());
    EXPECT_EQ(first->superview(), screenB.get());

    EXPECT_EQ(first->frame(), ui::Rect(0, 64, 375, 667 - 64));
    ASSERT_TRUE(first->reloadButton);
    EXPECT_EQ(first->reloadButton->currentTitle(), "重新加载");
    EXPECT_EQ(first->reloadButton->center(), (ui::Point { 187.5, 300 }));
    EXPECT_EQ(first->viewWithAccessibilityIdentifier("reloadButton"), first->reloadButton);
    VDNoNetworkView::resetShared();
    EXPECT_FALSE(first->superview());
}

TEST(VDATextFieldTableViewCellTest, ContactTypesPickLogoPlaceholderAndTitle)
{
    struct Case {
        const char* type;
        const char* logo;
        const char* placeholder;
        const char* title;
    };
    const Case cases[] = {
        { "3", "联系邮箱", "请输入您的邮箱号码", "      邮箱" },
        { "2", "联系微信", "请输入您的微信号码", "      微信" },
        { "1", "联系QQ", "请输入您的QQ号码", "       QQ " },
        { "", "联系QQ", "请输入您的QQ号码", "       QQ " },
        { "9", "联系QQ", "请输入您的QQ号码", "       QQ " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto cell = VDATextFieldTableViewCell::fromNib();
        cell->setConnectType(c.type);
        EXPECT_EQ(cell->connectType, c.type);
        EXPECT_EQ(cell->logoImageView->image()->name(), c.logo);
        EXPECT_EQ(cell->textField->placeholder(), c.placeholder);
        EXPECT_EQ(cell->titleLabel->text(), c.title);
        // Showing the logo is the host's business.
        EXPECT_TRUE(cell->logoImageView->isHidden());
    }
}

TEST(VDATextFieldTableViewCellTest, AwakeFromNibSetsTheLook)
{
    auto row = VDATextFieldTableViewCell::fromNib();
    EXPECT_EQ(row->titleLabel->textColor().hex(), "333333");
    EXPECT_EQ(row->unitLabel->textColor().hex(), "999999");
    EXPECT_EQ(row->textField->borderStyle, ui::TextBorderStyle::None);
    EXPECT_FALSE(row->connectType);
    for (const char* id : { "textField", "titleLabel", "unitLabel", "logoImageView" })
        EXPECT_TRUE(row->viewWithAccessibilityIdentifier(id)) << id;

    auto empty = VDNoDataTableViewCell::fromNib();
    EXPECT_EQ(empty->contentLabel->textColor().hex(), "999999");
    EXPECT_EQ(empty->selectionStyle, ui::TableViewCellSelectionStyle::None);
    EXPECT_TRUE(empty->viewWithAccessibilityIdentifier("topImageView"));
    EXPECT_TRUE(empty->viewWithAccessibilityIdentifier("contentLabel"));
}
