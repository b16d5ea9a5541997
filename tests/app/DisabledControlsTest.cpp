// A control the host cannot press looks it: its title is drawn faded, on every screen.

#include "platforms/SignedInFixture.h"

#include "common/ColorAddition.h"
#include "platforms/VDSubmitApplyInfoViewController.h"
#include "platforms/VDSubmitInfoViewController.h"
#include "wallet/VDAliPayViewController.h"

#include "support/WindowPixels.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class DisabledControlsTest : public SignedInTest {
protected:
    // How many pixels of `view`, as the screen shows it, have the colour `ink` (the title's own).
    static int inkPixels(const ui::View& view, ui::Color ink)
    {
        return vt::windowPixels(*AppDelegate::shared()->window, view.convertRectTo(view.bounds(), nullptr), ink,
            [](double distance) { return distance < 0.03; });
    }
    void applyInfoWithEveryPhoto()
    {
        const std::string photo = server().url() + "/img/photo1.png";
        server().setReplyJson("user/getApplyInfo", okReply({ { "trueName", "张小薇" }, { "phone", "13800138000" },
                                                             { "cardId", "110101199001011234" }, { "otherType", "1" },
                                                             { "otherContact", "123456789" }, { "cardIdImage", photo },
                                                             { "posterImage", photo }, { "lifeImage1", photo },
                                                             { "lifeImage2", photo } }));
    }
    std::shared_ptr<VDSubmitApplyInfoViewController> form()
    {
        auto screen = std::make_shared<VDSubmitApplyInfoViewController>();
        screen->platformID = "1";
        screen->platformName = "桔灯直播";
        return screen;
    }
};

}

TEST_F(DisabledControlsTest, ADisabledButtonOrBarItemShowsItsTitleFaded)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<std::shared_ptr<ui::Control>()> control;
        ui::Color ink;
        bool enabled;
    };
    auto saveButton = [this] { return driver.findAs<ui::Control>("保存"); };
    auto submitButton = [this] { return std::dynamic_pointer_cast<ui::Control>(driver.find("#submitButton")); };
    auto certainButton = [this] { return std::dynamic_pointer_cast<ui::Control>(driver.find("#certainButton")); };
    const Case cases[] = {
        { "保存, nothing changed", [&] { open(std::make_shared<VDSubmitInfoViewController>()); }, saveButton,
          colorWithHexString("f14b83"), false },
        { "保存, a changed phone",
          [&] {
              open(std::make_shared<VDSubmitInfoViewController>());
              retype("phoneTF", "13900139000");
          },
          saveButton, colorWithHexString("f14b83"), true },
        { "提交申请, a photo missing", [&] { open(form()); }, submitButton, ui::Color::white(), false },
        { "提交申请, all there",
          [&] {
              applyInfoWithEveryPhoto();
              open(form());
          },
          submitButton, ui::Color::white(), true },
        { "确定 of Alipay, no account",
          [&] {
              server().setReplyJson("bank/getAlipay", codeReply("10008"));
              open(std::make_shared<VDAliPayViewController>());
          },
          certainButton, ui::Color::white(), false },
        { "确定 of Alipay, the account on record",
          [&] {
              server().clearReplies();
              open(std::make_shared<VDAliPayViewController>());
          },
          certainButton, ui::Color::white(), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        driver.top()->view()->endEditing(true);
        auto control = c.control();
        ASSERT_TRUE(control);
        ASSERT_EQ(control->isEnabled(), c.enabled);
        if (c.enabled)
            EXPECT_GT(inkPixels(*control, c.ink), 20) << "the title in its own colour";
        else
            EXPECT_EQ(inkPixels(*control, c.ink), 0) << "no stroke of the title in its full colour";
        navigation()->popToRootViewController(false);
        settle();
    }
}
