/*
 * Unit tests for the platform list's model and its table row. A reply element fills the model,
 * with numbers turned into strings and unknown keys dropped. Each state maps to a row label and a
 * detail button, and each type string picks one of three list sections. The row cell built from
 * its nib shows the state label over a placeholder logo.
 */
#include "common/ColorAddition.h"
#include "platforms/VDPlatformModel.h"
#include "platforms/VDPlatformTableViewCell.h"

#include "platform/ui/Image.h"

#include <gtest/gtest.h>

TEST(VDPlatformModelTest, FillsFromAReplyElementAndIgnoresUnknownMembers)
{
    VDPlatformModel platform;
    // The numeric platformId and state in the JSON come back as the strings "7" and "2". "extra"
    // has no matching property, so the lookup by key returns null instead of a stored value.
    EXPECT_TRUE(platform.setValuesForKeysWithDictionary(fnd::Value::parse(
        R"({"platformId": 7, "plataName": "桔灯直播", "type": "mobile", "state": 2, "imageUrl": "http://x/1.png",
            "need": "n", "introduce": "i", "range": "r", "extra": "ignored"})")));
    EXPECT_EQ(platform.platformId, "7");
    EXPECT_EQ(platform.state, "2");
    EXPECT_EQ(platform.plataName, "桔灯直播");
    EXPECT_EQ(platform.range, "r");
    EXPECT_EQ(platform.stringPropertyForKey("extra"), nullptr);
}

TEST(VDPlatformModelTest, StatesGiveTheirRowLabelsAndDetailButtons)
{
    struct Case {
        XXBasicModel::StringValue state;
        const char* label;
        const char* button;
        bool invites;
    };
    // Every state other than "1", "2" and "-1" falls back to the same result as "0": an empty
    // label and an inviting "立即申请" button. That covers an unknown "3", an absent value and an
    // empty string.
    const Case cases[] = {
        { "0", "", "立即申请", true },
        { "1", "审核中", "审核中", false },
        { "2", "已开播", "已开播", false },
        { "-1", "未通过", "审核未通过", false },
        { "3", "", "立即申请", true },
        { std::nullopt, "", "立即申请", true },
        { "", "", "立即申请", true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VDPlatformModel::rowLabelForState(c.state), c.label) << c.state.value_or("(absent)");
        auto button = VDPlatformModel::buttonForState(c.state);
        EXPECT_EQ(button.title, c.button) << c.state.value_or("(absent)");
        EXPECT_EQ(button.invitesApplication, c.invites) << c.state.value_or("(absent)");
    }
}

TEST(VDPlatformModelTest, TypesSortIntoMobilePcAndGames)
{
    EXPECT_EQ(VDPlatformModel::listIndexForType("mobile"), 0);
    EXPECT_EQ(VDPlatformModel::listIndexForType("pc"), 1);
    EXPECT_EQ(VDPlatformModel::listIndexForType("game"), 2);
    // The match is exact, so "PC" and "Mobile" miss their sections. Like an absent type, they land
    // in the last list, index 2.
    EXPECT_EQ(VDPlatformModel::listIndexForType("PC"), 2) << "letter case matters";
    EXPECT_EQ(VDPlatformModel::listIndexForType("Mobile"), 2);
    EXPECT_EQ(VDPlatformModel::listIndexForType(std::nullopt), 2);
}

TEST(VDPlatformTableViewCellTest, TheRowShowsTheStateInGreyOnAWhiteCard)
{
    auto cell = VDPlatformTableViewCell::fromNib();
    EXPECT_EQ(cell->typeLabel->textColor(), colorWithHexString("666666"));
    EXPECT_EQ(cell->bgView->backgroundColor(), ui::Color::white());
    EXPECT_EQ(cell->backgroundColor(), colorWithHexString("f0f0f0"));
    EXPECT_EQ(cell->reuseIdentifier(), "platformCell");

    VDPlatformModel platform;
    platform.state = "2";
    cell->setPlatform(platform);
    EXPECT_EQ(cell->typeLabel->text(), "已开播");
    ASSERT_TRUE(cell->logoImageView->image());
    EXPECT_EQ(cell->logoImageView->image()->name(), "platform") << "the placeholder until a logo arrives";
    // Setting the platform again replaces the label, so state "3" clears the earlier "已开播" text
    // rather than leaving it.
    platform.state = "3";
    cell->setPlatform(platform);
    EXPECT_EQ(cell->typeLabel->text(), "");
}
