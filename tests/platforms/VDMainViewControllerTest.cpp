/*
 * Tests for the home screen, which the platforms fixture has on top when each test starts. The
 * screen loads banners, the platform list and the user record. It shows an auto-advancing banner
 * carousel above a pager of three platform lists, inside an outer table that hands vertical
 * scrolling to the lists and back. Further tests cover row and banner taps, pull to refresh, and
 * the reload flag. Parameterised suites trace every first-load reply and every user-record reply
 * to what the screen and stored user end up with. Screen width is taken as 375 throughout.
 */
#include "PlatformsFixture.h"

#include "common/VDAdvertismentViewController.h"
#include "common/VDNoNetworkView.h"
#include "platforms/NHTabItemBaseView.h"
#include "platforms/VDMainViewController.h"
#include "platforms/VDPlatformInfoViewController.h"
#include "platforms/VDPlatformTableViewCell.h"
#include "common/ColorAddition.h"

#include "platform/outside/RefreshHeader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace {

// Shares the home-screen lookup and row-label reading with the tests below. The lists are reached
// through the pager's pages rather than by tag.
class HomeTest : public PlatformsTest {
protected:
    // The server answers the refresh of the user record from its own data.
    HomeTest() { serverEchoesStoredUser = false; }
    std::shared_ptr<VDMainViewController> home()
    {
        return std::dynamic_pointer_cast<VDMainViewController>(driver.top());
    }
    // Index 0 is the phone list, 1 the PC list and 2 the game list.
    std::shared_ptr<ui::TableView> list(int index) { return home()->tabView()->pages[static_cast<size_t>(index)]->tableView; }
    std::vector<std::string> rowLabels(int index)
    {
        std::vector<std::string> labels;
        auto table = list(index);
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<VDPlatformTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
            labels.push_back(cell ? cell->typeLabel->text() : "?");
        }
        return labels;
    }
};

}

TEST_F(HomeTest, ShowsTheBannersAndThePlatformsSortedIntoThreeLists)
{
    ASSERT_TRUE(home());
    EXPECT_EQ(driver.top()->navigationItem()->title(), "Vardly");
    EXPECT_TRUE(driver.sees("主播申请")) << "the tab keeps its title";
    EXPECT_FALSE(driver.hud().shown);
    auto banners = server().requestsTo("platform/getBanner");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_TRUE(banners[0].tokenValid);
    auto platforms = server().requestsTo("platform/getPlatform");
    ASSERT_EQ(platforms.size(), 1u);
    EXPECT_EQ(platforms[0].params.at("uid"), "10086");
    EXPECT_TRUE(platforms[0].tokenValid);
    auto user = server().requestsTo("user/getUserInfo");
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0].params.at("uId"), "10086");
    EXPECT_EQ(user[0].params.at("vision"), "2.3.0");

    EXPECT_EQ(rowLabels(0), (std::vector<std::string> { "", "审核中", "未通过" }));
    EXPECT_EQ(rowLabels(1), (std::vector<std::string> { "已开播" }));
    EXPECT_EQ(list(2)->numberOfRowsInSection(0), 2);
    auto& titles = home()->tabView()->tabTitleView->titleBtnArray;
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0]->currentTitle(), " 手机");
    EXPECT_EQ(titles[1]->currentTitle(), " 电脑");
    EXPECT_EQ(titles[2]->currentTitle(), " 游戏");
    EXPECT_EQ(titles[0]->currentImage()->name(), "手机");
    auto dots = driver.findAs<ui::PageControl>("#pageControl");
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->numberOfPages(), 3);
    // Three banners make the carousel three screen widths wide. Its height keeps a 320:150 ratio:
    // 375 × 150 / 320 = 175.78125.
    EXPECT_EQ(home()->adScrollView()->contentSize().width, 3 * 375);
    EXPECT_EQ(home()->adScrollView()->frame().height(), 375.0 * 150 / 320);
}

TEST_F(HomeTest, TheUserRecordIsRefreshedAndStored)
{
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored);
    // The refreshed head picture path proves the stored copy was replaced, not just the in-memory
    // user.
    EXPECT_EQ(stored->headpic.value_or("").find("/img/head.png") != std::string::npos, true)
        << "the refreshed record was archived";
    EXPECT_EQ(AppDelegate::shared()->userModel->perfected, "1");
}

TEST_F(HomeTest, TheBannerAdvancesEveryFiveSecondsAndWrapsWithoutAnimation)
{
    auto banner = home()->adScrollView();
    EXPECT_EQ(banner->contentOffset().x, 0);
    driver.advance(5.5);
    EXPECT_EQ(banner->contentOffset().x, 375);
    EXPECT_EQ(driver.findAs<ui::PageControl>("#pageControl")->currentPage(), 1);
    driver.advance(5);
    EXPECT_EQ(banner->contentOffset().x, 750);
    driver.advance(5);
    EXPECT_EQ(banner->contentOffset().x, 0) << "from the last banner back to the first";
}

TEST_F(HomeTest, ABannerTapOpensItsPage)
{
    // After one advance the second banner is showing, so the tap opens the second banner's page.
    driver.advance(5.5);
    driver.tap("#banner1");
    driver.settle();
    driver.advance(0.5);
    auto page = std::dynamic_pointer_cast<VDAdvertismentViewController>(driver.top());
    ASSERT_TRUE(page);
    EXPECT_NE(page->jumpUrl.find("/h5/banner2.html"), std::string::npos);
}

TEST_F(HomeTest, ARowTapOpensThePlatformDetailWithItsState)
{
    struct Case {
        int list;
        const char* row;
        const char* id;
        const char* state;
    };
    // Each case gives a list index, a row tag, the expected platform id and the expected state. An
    // empty state skips the state check.
    const Case cases[] = { { 0, "#platform-2", "2", "1" }, { 1, "#platform-4", "4", "2" }, { 2, "#platform-6", "6", "" } };
    for (const auto& c : cases) {
        // Rows on the PC and game lists are only reachable after their tab title has been tapped
        // and the pager has settled.
        if (c.list > 0) {
            driver.tap("#tabTitle" + std::to_string(c.list));
            driver.advance(0.5);
        }
        driver.tap(c.row);
        driver.settle();
        driver.advance(0.5);
        auto detail = std::dynamic_pointer_cast<VDPlatformInfoViewController>(driver.top());
        ASSERT_TRUE(detail) << c.row;
        EXPECT_EQ(detail->platformID, c.id);
        if (*c.state) {
            EXPECT_EQ(detail->state, c.state);
        }
        // The detail screen receives the "perfected" value the platform reply set, "1" here.
        EXPECT_EQ(detail->perfected, "1");
        // Going back must return to the home screen before the next case taps again.
        driver.back();
        driver.advance(0.5);
        ASSERT_TRUE(home());
    }
}

TEST_F(HomeTest, TheTitleBarSlidesItsUnderlineAndTheContentFollows)
{
    auto pager = home()->tabView();
    ASSERT_TRUE(pager);
    driver.tap("#tabTitle2");
    // The content jumps to page 2 at once, which is 2 × 375 = 750.
    EXPECT_EQ(pager->tabContentView->contentOffset().x, 750) << "at once, without animation";
    EXPECT_EQ(pager->tabTitleView->titleBtnArray[2]->currentTitleColor(), colorWithHexString("f14b83"));
    EXPECT_EQ(pager->tabTitleView->titleBtnArray[0]->currentTitleColor(), colorWithHexString("333333"));
    driver.advance(0.3);
    // The underline slides over 0.3 s to the centre of the third of three equal titles: 375 / 6 ×
    // 5 = 312.5.
    EXPECT_DOUBLE_EQ(pager->tabTitleView->indicateLine->center().x, 375.0 / 6 * 5);
    // The title keeps its leading space after being selected.
    EXPECT_EQ(pager->tabTitleView->titleBtnArray[0]->currentTitle(), " 手机");
}

TEST_F(HomeTest, SwipingThePagerSelectsTheTitleOnceItRests)
{
    auto pager = home()->tabView();
    // One left swipe on the first list moves the pager one page, 375, and selects the second
    // title.
    driver.swipe(vt::Direction::Left, "#platformList0");
    EXPECT_EQ(pager->tabContentView->contentOffset().x, 375);
    EXPECT_EQ(pager->tabTitleView->titleBtnArray[1]->currentTitleColor(), colorWithHexString("f14b83"));
}

TEST_F(HomeTest, NestedScrollHandsTheDragToTheListsAndBack)
{
    auto screen = home();
    auto table = screen->tableView();
    // The pinning offset is the banner height plus 4: 175.78125 + 4 = 179.78125.
    const double pin = screen->pinningOffset();
    EXPECT_DOUBLE_EQ(pin, 375.0 * 150 / 320 + 4);
    auto page = home()->tabView()->pages[0];
    // Before the outer table reaches its pin, the page lists may not scroll.
    EXPECT_FALSE(page->canScroll);

    // A page list held at its top: it cannot be scrolled yet.
    page->tableView->setContentOffset({ 0, 50 });
    EXPECT_EQ(page->tableView->contentOffset().y, 0);

    // The table reaches its pinning offset: the lists may scroll, the table stays pinned.
    table->setContentOffset({ 0, pin + 30 });
    // Any offset past the pin is clamped back to it. Reaching the pin hands scrolling to every
    // page and takes it from the outer table.
    EXPECT_EQ(table->contentOffset().y, pin);
    EXPECT_TRUE(screen->isTopIsCanNotMoveTabView());
    EXPECT_TRUE(page->canScroll);
    EXPECT_TRUE(home()->tabView()->pages[2]->canScroll) << "every page hears it";
    EXPECT_FALSE(screen->canScroll());
    // While a list holds the scroll, it keeps whatever offset it is given.
    page->tableView->setContentOffset({ 0, 40 });
    EXPECT_EQ(page->tableView->contentOffset().y, 40);

    // While a list holds the scroll, the table cannot leave the pin.
    table->setContentOffset({ 0, pin - 20 });
    EXPECT_EQ(table->contentOffset().y, pin);

    // Pulling the list past its top gives the scroll back.
    page->tableView->setContentOffset({ 0, -10 });
    // A negative list offset is clamped to 0, and scrolling goes back to the outer table, which
    // can then leave the pin.
    EXPECT_EQ(page->tableView->contentOffset().y, 0);
    EXPECT_FALSE(page->canScroll);
    EXPECT_TRUE(screen->canScroll());
    table->setContentOffset({ 0, pin - 20 });
    EXPECT_EQ(table->contentOffset().y, pin - 20);
    EXPECT_FALSE(screen->isTopIsCanNotMoveTabView());
}

TEST_F(HomeTest, PullToRefreshReloadsAndRebuildsThePagerOnItsFirstTab)
{
    // Selecting the second tab first shows that the rebuilt pager returns to the first tab, offset
    // 0.
    driver.tap("#tabTitle1");
    // Requests are cleared so that only the refresh's own requests are counted. A pull reloads
    // platforms only, not banners.
    server().clearRequests();
    driver.pullToRefresh(home()->tableView());
    driver.settle();
    driver.advance(1);
    EXPECT_EQ(server().requestsTo("platform/getPlatform").size(), 1u);
    EXPECT_TRUE(server().requestsTo("platform/getBanner").empty());
    EXPECT_EQ(home()->tabView()->tabContentView->contentOffset().x, 0);
    // After the reload, the refresh header is either gone or no longer refreshing.
    EXPECT_FALSE(driver.findAs<outside::RefreshHeader>("RefreshHeader") && driver.findAs<outside::RefreshHeader>("RefreshHeader")->isRefreshing());

    // Offline, the pull still ends.
    vt::AppHarness::setNetwork("none");
    driver.settle();
    driver.pullToRefresh(home()->tableView());
    driver.settle();
    driver.advance(1);
    auto header = driver.findAs<outside::RefreshHeader>("RefreshHeader");
    EXPECT_TRUE(!header || !header->isRefreshing());
    EXPECT_TRUE(driver.find("VDNoNetworkView"));
}

TEST_F(HomeTest, ReloadAfterAnAcceptedApplicationSendsOnePlatformRequest)
{
    auto screen = home();
    // The "1" flag makes the next appearance reload once and reset the flag to "0". A second
    // appearance then sends no request.
    screen->isNeedReload = "1";
    server().clearRequests();
    screen->viewWillAppear(false);
    driver.settle();
    EXPECT_EQ(server().requestsTo("platform/getPlatform").size(), 1u);
    EXPECT_EQ(screen->isNeedReload, "0");
    screen->viewWillAppear(false);
    driver.settle();
    EXPECT_EQ(server().requestsTo("platform/getPlatform").size(), 1u);
}

namespace {

// One first-load outcome. "built" says whether the outer table exists. "message" is the expected
// HUD text or, prefixed "toast: ", a toast, and is empty when nothing is shown. "rows0" is the
// phone list's row count and "banners" the carousel's page count.
struct FirstLoadCase {
    const char* name;
    devserver::Reply banner;
    devserver::Reply platforms;
    bool built;
    const char* message;   // overlay message or toast
    int rows0;
    int banners;
};

class HomeFirstLoadTest : public PlatformsTest, public ::testing::WithParamInterface<FirstLoadCase> {
protected:
    // Sets both replies from the case. The test body only inspects the screen, so these replies
    // must already have served the first load.
    void prepare() override
    {
        server().setReply("platform/getBanner", GetParam().banner);
        server().setReply("platform/getPlatform", GetParam().platforms);
    }
};

devserver::Reply json(const std::string& body, int status = 200)
{
    return { status, "application/json", body, 0 };
}

// One mobile record, so a successful load puts one row in the phone list.
const std::string okPlatforms = R"({"errorcode":"00000:ok","perfected":1,"result":[{"platformId":"9","type":"mobile","state":1}]})";
const std::string okBanners = R"({"errorcode":"00000:ok","result":[{"imageUrl":"x","jumpUrl":"y"}]})";

}

TEST_P(HomeFirstLoadTest, EveryReplyEndsInABuiltScreenOrAMessage)
{
    const auto& c = GetParam();
    auto screen = std::dynamic_pointer_cast<VDMainViewController>(driver.top());
    ASSERT_TRUE(screen);
    // The outer table exists only when both requests gave usable data. Even then, the HUD must
    // never be left spinning.
    EXPECT_EQ(screen->tableView() != nullptr, c.built);
    EXPECT_FALSE(driver.hud().shown) << "no endless spinner";
    if (c.built) {
        EXPECT_EQ(screen->tabView()->pages[0]->tableView->numberOfRowsInSection(0), c.rows0);
        EXPECT_EQ(screen->adScrollView()->contentSize().width, 375.0 * c.banners);
    }
    // When a message is expected, the screen is made to appear again so that the message is shown
    // and read.
    if (*c.message) {
        // The message of the launch has faded under the splash: the next appearance, which loads
        // again since there is no table, shows it anew.
        screen->viewWillAppear(false);
        driver.settle();
        driver.advance(0.1);
        driver.settle();
        std::string shown = hudMessage();
        auto toasts = driver.toasts();
        // A toast, if any, takes precedence over the HUD text. Only the latest toast is compared.
        if (!toasts.empty())
            shown = "toast: " + toasts.back();
        EXPECT_EQ(shown, c.message);
    }
    // A tap past the end of the banners does nothing.
    if (c.built && c.banners == 0) {
        screen->adScrollView()->setContentOffset({ 0, 0 });
        // With no banners, no banner view at index 0 exists to be tapped.
        EXPECT_FALSE(driver.find("#banner0"));
    }
}

// A non-list or empty banner result still builds with zero banners, and a non-list platform result
// builds with zero rows. A refused or broken banner reply stops the build with a HUD failure. A
// refused platform reply gives a toast, while a broken one gives the HUD failure.
INSTANTIATE_TEST_SUITE_P(, HomeFirstLoadTest, ::testing::Values(
    FirstLoadCase { "bannerNotAList", json(R"({"errorcode":"00000:ok","result":{"a":1}})"), json(okPlatforms), true, "", 1, 0 },
    FirstLoadCase { "bannerEmpty", json(R"({"errorcode":"00000:ok","result":[]})"), json(okPlatforms), true, "", 1, 0 },
    // Only records count, each sorted by its "type" as the model reads it: a text (escaped or
    // not, the last of two), anything else not "mobile".
    FirstLoadCase { "bannersAmongOtherValues", json(R"({"errorcode":"00000:ok","result":[1,{"imageUrl":"x"},null,[{}],"{}",{}]})"),
                    json(okPlatforms), true, "", 1, 2 },
    FirstLoadCase { "platformsOfEveryType", json(okBanners),
                    json(R"({"errorcode":"00000:ok","result":[{"type":"mobile"},{"type":"m\u006fbile"},{"type":"pc","type":"mobile"},)"
                         R"({"type":1},{"type":null},{"type":["mobile"]},{},5,"mobile",{"type":"mobile ","x":[{"type":"mobile"}]},)"
                         R"({"type":"mobile","type":"pc"},{"t\u0079pe":"mobile"}]})"),
                    true, "", 4, 1 },
    FirstLoadCase { "platformsNotAList", json(okBanners), json(R"({"errorcode":"00000:ok","result":"none"})"), true, "", 0, 1 },
    FirstLoadCase { "bannerRefused", json(R"({"errorcode":"10001"})"), json(okPlatforms), false, "failure: 加载失败", 0, 0 },
    FirstLoadCase { "bannerBroken", json("oops", 500), json(okPlatforms), false, "failure: 加载失败", 0, 0 },
    FirstLoadCase { "platformsRefused", json(okBanners), json(R"({"errorcode":"10001"})"), false, "toast: 数据加载失败，请重试！", 0, 0 },
    FirstLoadCase { "platformsBroken", json(okBanners), json("oops", 500), false, "failure: 加载失败", 0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

class HomeOfflineTest : public PlatformsTest {
protected:
    // A failing banner reply makes the first load fail, so the screen starts with no table.
    void prepare() override { server().setReply("platform/getBanner", json("down", 500)); }
};

TEST_F(HomeOfflineTest, OfflineShowsTheNoNetworkViewAndItsButtonLoadsOnceBack)
{
    auto screen = std::dynamic_pointer_cast<VDMainViewController>(driver.top());
    ASSERT_TRUE(screen);
    ASSERT_FALSE(screen->tableView()) << "the first load failed";
    vt::AppHarness::setNetwork("none");
    driver.settle();
    server().clearRequests();
    // Switching to another tab and back makes the home screen appear again while offline, which
    // shows the no-network view instead of loading.
    driver.tap("发现");
    driver.advance(0.5);
    driver.tap("主播申请");
    driver.advance(0.5);
    EXPECT_TRUE(driver.find("VDNoNetworkView"));
    EXPECT_TRUE(server().requestsTo("platform/getPlatform").empty());

    // Tapping reload while still offline sends nothing.
    driver.tap("重新加载");
    driver.settle();
    EXPECT_TRUE(server().requestsTo("platform/getPlatform").empty()) << "still offline";

    // After clearReplies and with the network back, one reload sends one banner and one platform
    // request and builds the table, which the failing banner reply had prevented.
    server().clearReplies();
    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    driver.tap("重新加载");
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(server().requestsTo("platform/getBanner").size(), 1u);
    EXPECT_EQ(server().requestsTo("platform/getPlatform").size(), 1u);
    EXPECT_TRUE(screen->tableView());
    EXPECT_FALSE(driver.find("VDNoNetworkView"));
}

namespace {

// One user-record reply. "applied" says whether its nickname should replace the signed-in user's.
struct UserRecordCase {
    const char* name;
    const char* result;   // the "result" of the user record's reply
    bool applied;
};

class HomeUserRecordTest : public PlatformsTest, public ::testing::WithParamInterface<UserRecordCase> {
protected:
    // As in the home tests, the reply set in prepare answers the user-record request.
    HomeUserRecordTest() { serverEchoesStoredUser = false; }
    void prepare() override
    {
        server().setReply("user/getUserInfo",
                          json(std::string(R"({"errorcode":"00000:ok","result":)") + GetParam().result + "}"));
    }
};

}

TEST_P(HomeUserRecordTest, OnlyARecordWithAUsableUidReplacesTheSignedInUser)
{
    ASSERT_EQ(server().requestsTo("user/getUserInfo").size(), 1u);
    auto user = AppDelegate::shared()->userModel;
    ASSERT_TRUE(user);
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored);
    // The uid stays 10086 in memory and in the stored copy whatever the reply holds. Only the
    // nickname shows whether the record was taken.
    EXPECT_EQ(user->uid, "10086");
    EXPECT_EQ(stored->uid, "10086") << "the remembered sign-in keeps its user";
    const char* nickname = GetParam().applied ? "新昵称" : "小薇主播";
    EXPECT_EQ(user->nickname, nickname);
    EXPECT_EQ(stored->nickname, nickname);
}

// Only the uid 10086, as the exact text "10086" or the integer 10086, is accepted. Null, list,
// object, missing, shorter, longer, padded, zero-led, fractional, negative or different values
// leave the user unchanged.
INSTANTIATE_TEST_SUITE_P(, HomeUserRecordTest, ::testing::Values(
    UserRecordCase { "usable", R"({"uid":"10086","nickname":"新昵称"})", true },
    UserRecordCase { "numberUid", R"({"uid":10086,"nickname":"新昵称"})", true },
    UserRecordCase { "nullUid", R"({"uid":null,"nickname":"新昵称"})", false },
    UserRecordCase { "listUid", R"({"uid":[1,2],"nickname":"新昵称"})", false },
    UserRecordCase { "objectUid", R"({"uid":{"id":"10086"},"nickname":"新昵称"})", false },
    UserRecordCase { "shortUid", R"({"uid":"1","nickname":"新昵称"})", false },
    UserRecordCase { "noUid", R"({"nickname":"新昵称"})", false },
    // A record of anyone but the user asked for would sign the host in as someone else.
    UserRecordCase { "foreignUid", R"({"uid":"99999","nickname":"新昵称"})", false },
    UserRecordCase { "foreignNumberUid", R"({"uid":99999,"nickname":"新昵称"})", false },
    UserRecordCase { "fractionUid", R"({"uid":"12345.6","nickname":"新昵称"})", false },
    UserRecordCase { "fractionNumberUid", R"({"uid":10086.5,"nickname":"新昵称"})", false },
    UserRecordCase { "negativeUid", R"({"uid":-1,"nickname":"新昵称"})", false },
    UserRecordCase { "paddedUid", R"({"uid":" 10086","nickname":"新昵称"})", false },
    UserRecordCase { "zeroLedUid", R"({"uid":"010086","nickname":"新昵称"})", false },
    UserRecordCase { "longerUid", R"({"uid":"100860","nickname":"新昵称"})", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeTest, EveryPlatformShowsALogoOfItsOwn)
{
    // The logos of all three lists, as the rows show them once loaded.
    std::vector<std::shared_ptr<ui::Image>> logos;
    // The three lists hold 3 + 1 + 2 = 6 rows, so six logos are expected.
    for (int index = 0; index < 3; ++index) {
        auto table = list(index);
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<VDPlatformTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
            ASSERT_TRUE(cell);
            // Settling lets each cell's logo finish loading before it is read, so no placeholder
            // is counted.
            driver.settle();
            auto logo = cell->logoImageView->image();
            ASSERT_TRUE(logo);
            ASSERT_FALSE(logo->isPlaceholder()) << logo->name();
            logos.push_back(logo);
        }
    }
    ASSERT_EQ(logos.size(), 6u);
    for (size_t i = 0; i < logos.size(); ++i) {
        const auto& pixels = logos[i]->rgba();
        // A name is drawn on it: more than the one colour of a plain square.
        bool drawnOn = false;
        // Compares each pixel's RGB bytes, ignoring alpha, with the pixel at the middle of the
        // buffer. For 40,000 bytes that middle pixel starts at byte 20,000. Any difference means
        // something is drawn on the logo.
        for (size_t p = 4; p < pixels.size() && !drawnOn; p += 4)
            drawnOn = !std::equal(pixels.begin() + p, pixels.begin() + p + 3, pixels.begin() + (pixels.size() / 2 / 4) * 4);
        EXPECT_TRUE(drawnOn) << "logo " << i;
        // Every logo's pixels must differ from those of every earlier logo.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(pixels, logos[j]->rgba()) << "logos " << j << " and " << i;
    }
}
