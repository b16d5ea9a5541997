/*
 * Unit tests for the application record and two of the form's table cells, built from their nibs
 * with no screen around them. VDApplyInfoModel is checked for when a photo address counts as
 * uploaded, and for how repeated dictionary loads merge into it. VDChooseTypeTableViewCell is
 * checked for its three-way choice and the images that mark it. VDUploadFileTableViewCell is
 * checked for its styling and its hidden second upload button.
 */
#include "platforms/VDApplyInfoModel.h"
#include "platforms/VDChooseTypeTableViewCell.h"
#include "platforms/VDUploadFileTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(VDApplyInfoModelTest, APhotoCountsAsUploadedFromTwoCharactersOn)
{
    struct Case {
        XXBasicModel::StringValue url;
        bool uploaded;
    };
    // Absent, empty and one-character values are not uploaded; "中" is one character but three
    // UTF-8 bytes and still counts as not uploaded, so the length is counted in characters.
    const Case cases[] = {
        { std::nullopt, false }, { "", false }, { "x", false }, { "中", false }, { "xy", true }, { "http://h/1.png", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(VDApplyInfoModel::isUploaded(c.url), c.uploaded) << c.url.value_or("(absent)");
}

TEST(VDApplyInfoModelTest, LoadsKeepMissingMembersAndNullClears)
{
    VDApplyInfoModel model;
    // With otherType absent, its text reads "(null)", not an empty string or a default of "1".
    EXPECT_EQ(model.otherTypeText(), "(null)");
    EXPECT_NE(model.otherTypeText(), "1");
    model.setValuesForKeysWithDictionary(fnd::Value::parse(
        R"({"trueName": "张小薇", "otherType": 2, "otherContact": "wx_1", "cardIdImage": "http://h/a.png", "lifeImage2": "x"})"));
    EXPECT_EQ(model.otherTypeText(), "2") << "a number arrives as its text";
    EXPECT_EQ(model.trueName, "张小薇");

    // A second load without "trueName" keeps it; null clears a member.
    model.setValuesForKeysWithDictionary(fnd::Value::parse(R"({"otherContact": null, "phone": "13800138000"})"));
    EXPECT_EQ(model.trueName, "张小薇");
    EXPECT_EQ(model.otherContact, std::nullopt);
    EXPECT_EQ(model.phone, "13800138000");
    EXPECT_TRUE(VDApplyInfoModel::isUploaded(model.cardIdImage));
    // "x" survives the load but, at one character, is not an uploaded photo.
    EXPECT_FALSE(VDApplyInfoModel::isUploaded(model.lifeImage2));
}

TEST(VDChooseTypeTableViewCellTest, AFreshRowShowsQQChosenAndEMailHidden)
{
    auto cell = VDChooseTypeTableViewCell::fromNib();
    // A fresh row starts on choice "1": its image is 点击 and the others are 未点击; the third choice's
    // image and label are hidden.
    EXPECT_EQ(cell->type(), "1");
    EXPECT_EQ(cell->imageView1->image()->name(), "点击");
    EXPECT_EQ(cell->imageView2->image()->name(), "未点击");
    EXPECT_TRUE(cell->imageView3->isHidden());
    EXPECT_TRUE(cell->label3->isHidden());
    EXPECT_EQ(cell->titleLabel->textColor(), colorWithHexString("333333"));
}

TEST(VDChooseTypeTableViewCellTest, SetTypeMarksOneChoiceAndIgnoresOtherValues)
{
    struct Case {
        const char* given;
        const char* kept;
        const char* marks;   // the images of choices 1, 2, 3: "x" chosen, "-" not
    };
    // The cases run in order on one cell. Values outside "1" to "3" ("(null)", "" and "4") are
    // ignored and keep the previous choice, e.g. "4" after "3" still reads "3" with the third
    // mark.
    const Case cases[] = {
        { "2", "2", "-x-" }, { "(null)", "2", "-x-" }, { "1", "1", "x--" }, { "", "1", "x--" },
        { "3", "3", "--x" }, { "4", "3", "--x" }, { "1", "1", "x--" },
    };
    auto cell = VDChooseTypeTableViewCell::fromNib();
    for (const auto& c : cases) {
        cell->setType(c.given);
        EXPECT_EQ(cell->type(), c.kept) << c.given;
        std::string marks;
        for (auto& view : { cell->imageView1, cell->imageView2, cell->imageView3 })
            marks += view->image()->name() == "点击" ? "x" : "-";
        EXPECT_EQ(marks, c.marks) << c.given;
    }
}

TEST(VDChooseTypeTableViewCellTest, TheRowsOwnButtonsChooseToo)
{
    auto cell = VDChooseTypeTableViewCell::fromNib();
    // The buttons' own touch-up actions call the same choice, so tapping button2 reads back "2".
    cell->button2->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(cell->type(), "2");
    cell->button1->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(cell->type(), "1");
}

TEST(VDUploadFileTableViewCellTest, TheSecondButtonShowsOnceAskedForAndStays)
{
    auto cell = VDUploadFileTableViewCell::fromNib();
    EXPECT_TRUE(cell->demoButton->isHidden());
    EXPECT_EQ(cell->demoButton->titleColorForState(ui::ControlState::Normal), colorWithHexString("f14b83"));
    EXPECT_EQ(cell->demoButton->layer()->borderWidth, 1);
    EXPECT_TRUE(cell->uploadButton->clipsToBounds());
    EXPECT_EQ(cell->uploadButton->layer()->cornerRadius, 5);

    auto found = cell->contentView()->subviews();
    // Looked up among the content view's subviews by identifier, so the button's hidden state is
    // seen before the accessor touches it.
    auto hidden = std::find_if(found.begin(), found.end(), [](auto& v) { return v->accessibilityIdentifier() == "anotherUploadButt"; });
    ASSERT_NE(hidden, found.end());
    EXPECT_TRUE((*hidden)->isHidden());
    // The accessor itself unhides the button; it stays shown after later reads and keeps its
    // selected state.
    auto& second = cell->anotherUploadButt();
    EXPECT_FALSE(second->isHidden()) << "reading it shows it";
    second->setSelected(true);
    EXPECT_FALSE(cell->anotherUploadButt()->isHidden());
    EXPECT_TRUE(cell->anotherUploadButt()->isSelected());
}
