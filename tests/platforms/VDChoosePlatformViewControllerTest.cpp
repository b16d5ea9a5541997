/*
 * Tests for the platform chooser screen, driven through the signed-in fixture's driver and fake
 * server. Each test opens the chooser, lets it load "platform/getPlatform", and then reads the
 * three tab lists back through the helpers. It checks how records are sorted into the phone, PC
 * and game tabs, which state word each row shows, and how tab taps and swipes keep the pager and
 * underline in step. It also covers reloads when the screen reappears, failed or odd replies, and
 * the offline no-network view.
 */
#include "SignedInFixture.h"

#include "common/ColorAddition.h"
#include "common/VDNoNetworkView.h"
#include "platforms/VDChoosePlatformViewController.h"
#include "platforms/VDPlatformTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace {

// Helpers that find tab buttons, lists and the pager by tag or name, so each test checks only what
// is on screen.
class ChoosePlatformTest : public SignedInTest {
protected:
    std::shared_ptr<VDChoosePlatformViewController> openChooser()
    {
        // The chooser only loads on opening, so every test must call this before any list helper
        // can find a table.
        return open(std::make_shared<VDChoosePlatformViewController>());
    }
    // A tab's list, shown or not.
    std::shared_ptr<ui::TableView> table(const std::string& tab)
    {
        // Lists are found by view tag in tab order: 10 for "手机", 11 for "电脑" and 12 for "游戏", so
        // "电脑" matches at i = 1 and gives tag 11. A name not in the array, or no top screen,
        // returns null.
        const std::string tabs[] = { "手机", "电脑", "游戏" };
        auto screen = driver.top();
        for (int i = 0; i < 3; ++i) {
            if (tabs[i] == tab && screen)
                return std::dynamic_pointer_cast<ui::TableView>(screen->view()->viewWithTag(10 + i));
        }
        return nullptr;
    }
    std::shared_ptr<ui::Button> tabButton(const std::string& tab) { return driver.findAs<ui::Button>("#tab" + tab); }
    std::shared_ptr<ui::ScrollView> pager() { return driver.findAs<ui::ScrollView>("#scroll"); }
    // The state words of the rows a tab's list shows.
    std::vector<std::string> rowLabels(const std::string& tab)
    {
        std::vector<std::string> labels;
        auto list = table(tab);
        if (!list)
            return labels;
        // Only section 0 is read, because each tab's list keeps all of its rows in one section.
        for (int row = 0; row < list->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<VDPlatformTableViewCell>(list->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
            // A row whose cell is not a platform cell is recorded as "?", so a wrong cell type
            // fails the comparison instead of crashing.
            labels.push_back(cell ? cell->typeLabel->text() : "?");
        }
        return labels;
    }
    // Taps a tab and lets the lists come to rest.
    void showTab(const std::string& tab)
    {
        driver.tap("#tab" + tab);
        // Half a second lets the paging animation finish, so offsets and selection are read at
        // rest.
        driver.advance(0.5);
    }
    // Page offsets are multiples of the main screen's width, one page per tab.
    static double width() { return ui::Screen::main().bounds().width(); }
    // Builds one server record. The state is a Value, so tests can send it as a number or as text.
    // The name key is spelled exactly as the screen reads it.
    static fnd::Value platform(const std::string& id, const std::string& type, fnd::Value state)
    {
        return { { "platformId", id }, { "plataName", "平台" + id }, { "type", type }, { "state", std::move(state) },
                 { "imageUrl", "" } };
    }
};

}

TEST_F(ChoosePlatformTest, ThreeTabsOfPlatformsWithTheirStates)
{
    auto screen = openChooser();
    EXPECT_EQ(screen->title(), "选择平台");
    EXPECT_EQ(lastParams("platform/getPlatform")["uid"], uid);
    EXPECT_EQ(screen->lastPerfected(), "1");

    // Tab titles carry a leading space, so the search text must include it.
    for (const char* tab : { " 手机", " 电脑", " 游戏" })
        EXPECT_TRUE(driver.sees(tab)) << tab << "\n" << driver.printScreen();
    EXPECT_EQ(rowLabels("手机"), (std::vector<std::string> { "", "审核中", "未通过" }));
    EXPECT_EQ(rowLabels("电脑"), (std::vector<std::string> { "已开播" }));
    EXPECT_EQ(rowLabels("游戏"), (std::vector<std::string> { "", "" }));
    EXPECT_TRUE(tabButton("手机")->isSelected());
    // Rows use a fixed height instead of being measured.
    EXPECT_EQ(table("手机")->rowHeight, 103);
}

TEST_F(ChoosePlatformTest, StatesAsNumbersAndUnknownTypesGoToGames)
{
    fnd::Value list = fnd::Value::array();
    list.push_back(platform("1", "mobile", 2));
    list.push_back(platform("2", "pc", -1));
    list.push_back(platform("3", "tv", "1"));
    list.push_back(platform("4", "Mobile", "3"));
    fnd::Value reply = okReply(list);
    // A numeric "perfected" of 0 is kept as the text "0".
    reply["perfected"] = 0;
    server().setReplyJson("platform/getPlatform", reply);
    auto screen = openChooser();
    EXPECT_EQ(rowLabels("手机"), (std::vector<std::string> { "已开播" }));
    EXPECT_EQ(rowLabels("电脑"), (std::vector<std::string> { "未通过" }));
    EXPECT_EQ(rowLabels("游戏"), (std::vector<std::string> { "审核中", "" }));
    EXPECT_EQ(screen->lastPerfected(), "0");
}

TEST_F(ChoosePlatformTest, TappingATabPagesThereAndMovesTheUnderline)
{
    openChooser();
    auto underline = driver.findAs<ui::Label>("#redLineLabel");
    ASSERT_TRUE(underline);
    // Before any tap, the underline sits centred under the first tab.
    EXPECT_EQ(underline->center().x, tabButton("手机")->center().x);

    driver.tap("#tab游戏");
    driver.advance(0.5);
    // The game tab is index 2, so the pager moves to twice the screen width.
    EXPECT_EQ(pager()->contentOffset().x, 2 * width());
    EXPECT_EQ(underline->center().x, tabButton("游戏")->center().x);
    EXPECT_TRUE(tabButton("游戏")->isSelected());
    EXPECT_FALSE(tabButton("手机")->isSelected());
    // The selected tab takes one title colour and every other tab another.
    EXPECT_EQ(tabButton("游戏")->currentTitleColor(), colorWithHexString("f14b83"));
    EXPECT_EQ(tabButton("手机")->currentTitleColor(), colorWithHexString("666666"));

    // The selected tab again changes nothing.
    driver.tap("#tab游戏");
    driver.advance(0.5);
    EXPECT_EQ(pager()->contentOffset().x, 2 * width());
}

TEST_F(ChoosePlatformTest, SwipingSelectsTheTabOnceTheListsComeToRest)
{
    auto screen = openChooser();
    driver.swipe(vt::Direction::Left, "#scroll");
    driver.advance(0.5);
    EXPECT_EQ(pager()->contentOffset().x, width());
    EXPECT_EQ(screen->selectedTab(), 1);
    EXPECT_TRUE(tabButton("电脑")->isSelected());
    EXPECT_EQ(driver.findAs<ui::Label>("#redLineLabel")->center().x, tabButton("电脑")->center().x);
}

TEST_F(ChoosePlatformTest, ComingBackReloadsAndShowsTheNewState)
{
    openChooser();
    EXPECT_EQ(server().requestsTo("platform/getPlatform").size(), 1u);

    fnd::Value list = fnd::Value::array();
    list.push_back(platform("1", "mobile", "1"));
    // The new reply holds a single phone record. Afterwards the PC list is empty, which shows the
    // lists are replaced, not merged.
    server().setReplyJson("platform/getPlatform", okReply(list));
    navigation()->pushViewController(std::make_shared<XXBasicViewController>(), false);
    settle();
    driver.back();
    settle();
    EXPECT_EQ(server().requestsTo("platform/getPlatform").size(), 2u);
    EXPECT_EQ(rowLabels("手机"), (std::vector<std::string> { "审核中" }));
    EXPECT_EQ(rowLabels("电脑"), (std::vector<std::string> {}));
}

TEST_F(ChoosePlatformTest, AFailedReloadKeepsTheListsAndSaysSo)
{
    openChooser();
    // Two kinds of failure: an OK response whose error code is not success, and an HTTP 500 with a
    // plain-text body.
    const devserver::Reply failures[] = {
        { 200, "application/json", R"({"errorcode":"20001","result":[]})" },
        { 500, "text/plain", "down" },
    };
    for (const auto& failure : failures) {
        // The HUD is reset each round, so the message checked comes from this round's reload
        // alone.
        outside::ProgressHUD::reset();
        server().setReply("platform/getPlatform", failure);
        navigation()->pushViewController(std::make_shared<XXBasicViewController>(), false);
        settle();
        driver.back();
        driver.settle();
        EXPECT_EQ(hudMessage(), "failure: 加载失败") << failure.body;
        // The rows from the first load are still shown after the failed reload.
        EXPECT_EQ(rowLabels("手机"), (std::vector<std::string> { "", "审核中", "未通过" })) << failure.body;
        settle();
    }
}

TEST_F(ChoosePlatformTest, AFailedFirstLoadBuildsNoTabs)
{
    server().setReply("platform/getPlatform", { 500, "text/plain", "down" });
    openChooser();
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
    EXPECT_FALSE(pager());
    EXPECT_FALSE(driver.sees(" 手机"));
}

TEST_F(ChoosePlatformTest, AResultThatIsNoListGivesEmptyLists)
{
    openChooser();
    server().setReplyJson("platform/getPlatform", okReply(fnd::Value::object()));
    navigation()->pushViewController(std::make_shared<XXBasicViewController>(), false);
    settle();
    driver.back();
    settle();
    for (const char* tab : { "手机", "电脑", "游戏" })
        EXPECT_EQ(table(tab)->numberOfRowsInSection(0), 0) << tab;
    EXPECT_EQ(hudMessage(), "");
}

TEST_F(ChoosePlatformTest, OfflineShowsTheNoNetworkViewUntilReloadFindsTheNetwork)
{
    vt::AppHarness::setNetwork("none");
    driver.settle();
    auto screen = openChooser();
    EXPECT_TRUE(server().requestsTo("platform/getPlatform").empty());
    EXPECT_EQ(VDNoNetworkView::shareNoNetWorkView()->superview(), screen->view().get());

    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    // Once the network is back, the reload button sends exactly one request and detaches the
    // shared view.
    driver.tap("#reloadButton");
    settle();
    EXPECT_EQ(server().requestsTo("platform/getPlatform").size(), 1u);
    EXPECT_FALSE(VDNoNetworkView::shareNoNetWorkView()->superview());
    EXPECT_EQ(rowLabels("电脑"), (std::vector<std::string> { "已开播" }));
}
