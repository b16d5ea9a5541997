// How text fields and the form's contact row look: text kept off the edges of a field's own box,
// and the contact logo apart from its title.

#include "account/AccountFlowFixture.h"
#include "platforms/SignedInFixture.h"

#include "common/ColorAddition.h"
#include "common/VDATextFieldTableViewCell.h"
#include "platforms/VDSubmitApplyInfoViewController.h"

#include "platform/ui/TextMetrics.h"

#include "support/WindowPixels.h"

#include <algorithm>
#include <cmath>

namespace {

// The pixels of the window within `area` (points) that differ from `background`.
int inkWithin(ui::Rect area, ui::Color background)
{
    return vt::windowPixels(*AppDelegate::shared()->window, area, background, [](double distance) { return distance > 0.05; });
}

class FieldBoxTest : public AccountFlowTest { };

class ContactRowTest : public SignedInTest { };

}

TEST_F(FieldBoxTest, TextAndPlaceholdersKeepOffTheEdgesOfTheFieldsBox)
{
    tapAndSettle("登录");
    ASSERT_EQ(driver.topClass(), "VDLoginViewController");
    struct Case {
        const char* field;
        const char* typed;   // "" leaves the placeholder showing
    };
    const Case cases[] = { { "phoneNumTF", "13800138000" }, { "passwordTF", "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto box = field(c.field);
        ASSERT_TRUE(box);
        retype(c.field, c.typed);
        box->endEditing(true);
        ASSERT_TRUE(box->backgroundColor());
        const ui::Rect frame = box->convertRectTo(box->bounds(), nullptr);
        EXPECT_GT(inkWithin(frame, *box->backgroundColor()), 0) << "something shows";
        EXPECT_EQ(inkWithin({ frame.x(), frame.y(), 5, frame.height() }, *box->backgroundColor()), 0)
            << "no stroke within 5 points of the left edge";
    }
}

TEST_F(ContactRowTest, TheContactLogoStandsApartFromItsTitle)
{
    auto form = std::make_shared<VDSubmitApplyInfoViewController>();
    form->platformID = "1";
    form->platformName = "桔灯直播";
    open(form);
    auto row = driver.findAs<VDATextFieldTableViewCell>("VDATextFieldTableViewCell");
    ASSERT_TRUE(row);
    for (const char* type : { "1", "2", "3" }) {
        SCOPED_TRACE(type);
        VDATextFieldTableViewCell* contact = nullptr;
        for (auto& view : driver.findAll("VDATextFieldTableViewCell")) {
            auto cell = std::dynamic_pointer_cast<VDATextFieldTableViewCell>(view);
            if (cell && !cell->logoImageView->isHidden())
                contact = cell.get();
        }
        ASSERT_TRUE(contact);
        if (std::string(type) != "3")
            driver.tap(std::string("#button") + type);
        else
            contact->setConnectType(type);
        contact->layoutIfNeeded();
        const std::string title = contact->titleLabel->text();
        const std::string blanks = title.substr(0, title.find_first_not_of(' '));
        const double wordStart = contact->titleLabel->frame().x() + ui::TextMetrics::singleLineWidth(blanks, contact->titleLabel->font());
        const ui::Rect logo = contact->logoImageView->frame();
        EXPECT_GT(logo.width(), 10);
        EXPECT_LE(logo.maxX() + 2, wordStart) << "logo " << logo.maxX() << ", word " << wordStart;
        EXPECT_GE(logo.x(), 0);
    }
}
