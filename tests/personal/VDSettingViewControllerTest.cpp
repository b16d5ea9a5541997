// Settings: the rows, the cache, the store links, logout and the password choice.

#include "PersonalFixture.h"

#include "personal/VDSettingViewController.h"
#include "support/HeldDefaultsLock.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/TemporaryDirectory.h"
#include "platform/outside/ImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <filesystem>
#include <fstream>

namespace {

class SettingTest : public PersonalTest {
protected:
    void openSettings()
    {
        openPersonalTab();
        tapThrough("#settingButt");
        ASSERT_EQ(driver.topClass(), "VDSettingViewController");
    }
    std::string detail(int section, int row)
    {
        auto cell = table()->cellForRowAtIndexPath({ section, row });
        return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : "<none>";
    }
    // A temporary file of `bytes` bytes.
    static std::string writeTemporary(const std::string& name, size_t bytes)
    {
        auto path = std::filesystem::path(fnd::temporaryDirectory()) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path.string();
    }
    // Leaves the settings and comes back, so the rows are built again.
    void reopenSettings()
    {
        goBack();
        tapThrough("#settingButt");
    }
};

}

TEST_F(SettingTest, RowsInTheirOrderWithVersionAndAccessories)
{
    openSettings();
    EXPECT_EQ(driver.top()->title(), "设置");
    const char* titles[2][3] = { { "修改密码", "检测更新", "清除缓存" }, { "意见反馈", "关于", "给个好评" } };
    for (int section = 0; section < 2; ++section)
        for (int row = 0; row < 3; ++row) {
            auto cell = table()->cellForRowAtIndexPath({ section, row });
            ASSERT_TRUE(cell) << section << "," << row;
            EXPECT_EQ(cell->textLabel()->text(), titles[section][row]);
            const bool plain = section == 0 && row > 0;
            EXPECT_EQ(cell->accessoryType() == ui::TableViewCellAccessoryType::None, plain) << titles[section][row];
        }
    EXPECT_EQ(detail(0, 1), "V2.3.0");
    EXPECT_EQ(detail(0, 0), "");
    EXPECT_TRUE(driver.sees("退出登录"));
}

TEST_F(SettingTest, TheCacheRowShowsTheRealSizeAndClearingEmptiesIt)
{
    openPersonalTab();
    // The avatar of the header went through the image loader: it is on disk now.
    auto& loader = outside::ImageLoader::shared();
    ASSERT_GT(loader.diskCacheSize(), 0u);
    loader.clearDisk();
    writeTemporary("upload/part.bin", 3670016);
    tapThrough("#settingButt");
    EXPECT_EQ(detail(0, 2), "3.50M") << "3,670,016 bytes of temporary files";

    // A picture loaded since counts as well; the home tab showed this one, so it comes from the
    // server again only once the memory cache is empty.
    loader.clearMemory();
    bool loaded = false;
    loader.loadImage(server().url() + "/img/banner1.png",
        [&](std::shared_ptr<ui::Image> image, const std::string&, bool) { loaded = image != nullptr; });
    driver.settle();
    ASSERT_TRUE(loaded);
    ASSERT_GT(loader.diskCacheSize(), 0u);
    // Another megabyte of temporary files.
    writeTemporary("second.bin", 1048576);
    const uint64_t total = 3670016 + 1048576 + loader.diskCacheSize();
    reopenSettings();
    EXPECT_EQ(detail(0, 2), VDSettingViewController::cacheSizeText(total));
    EXPECT_EQ(detail(0, 2), "4.50M");

    driver.tap("清除缓存");
    EXPECT_EQ(hudMessage(), "success: 清除成功");
    EXPECT_EQ(detail(0, 2), "0.00M");
    EXPECT_EQ(loader.diskCacheSize(), 0u);
    EXPECT_FALSE(loader.imageFromMemory(server().url() + "/img/banner1.png"));
    EXPECT_EQ(fnd::folderSize(fnd::temporaryDirectory()), 0u);
    EXPECT_TRUE(std::filesystem::exists(fnd::temporaryDirectory())) << "the folder itself stays";
    reopenSettings();
    EXPECT_EQ(detail(0, 2), "0.00M");
}

TEST_F(SettingTest, SizesInMegabytesWithTwoDecimals)
{
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    const Case cases[] = { { 0, "0.00M" }, { 3670016, "3.50M" }, { 1024 * 1024 - 1, "1.00M" }, { 5242, "0.00M" },
                           { 1073741824, "1024.00M" } };
    for (const auto& c : cases)
        EXPECT_EQ(VDSettingViewController::cacheSizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(SettingTest, StoreLinksOpenTheStore)
{
    openSettings();
    tapThrough("检测更新");
    tapThrough("给个好评");
    const auto& settings = fnd::Settings::shared();
    EXPECT_EQ(ui::Application::shared().openedURLs(),
              (std::vector<std::string> { settings.app_store_url, settings.app_store_review_url }));
    EXPECT_FALSE(settings.app_store_review_url.empty());
    EXPECT_EQ(driver.topClass(), "VDSettingViewController");
}

TEST_F(SettingTest, RowsPushTheirScreens)
{
    struct Case {
        const char* row;
        const char* screen;
        const char* title;
    };
    const Case cases[] = {
        { "修改密码", "VDChooseSettingPswViewController", "设置" },
        { "意见反馈", "VDOpinionViewController", "意见反馈" },
        { "关于", "VDAboutViewController", "关于" },
    };
    openSettings();
    for (const auto& c : cases) {
        tapThrough(c.row);
        EXPECT_EQ(driver.topClass(), c.screen) << c.row;
        EXPECT_EQ(driver.top()->title(), c.title) << c.row;
        goBack();
        ASSERT_EQ(driver.topClass(), "VDSettingViewController");
    }
}

TEST_F(SettingTest, LogoutLeavesNobodySignedIn)
{
    openSettings();
    driver.tap("退出登录");
    auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "提示");
    EXPECT_EQ(alerts[0].message, "确定要退出当前账号吗？");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string> { "取消", "退出" }));

    driver.tapAlertButton("取消");
    driver.settle();
    EXPECT_EQ(driver.topClass(), "VDSettingViewController");
    EXPECT_TRUE(AppDelegate::shared()->userModel);
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(VDDefaultsKey::isLogin), "1");

    driver.tap("退出登录");
    driver.tapAlertButton("退出");
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(driver.window()->rootViewController()));
    EXPECT_FALSE(AppDelegate::shared()->userModel) << "nobody in memory";
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(VDDefaultsKey::isLogin), "0");
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(VDDefaultsKey::userModel)) << "nobody on disk";

    // The next start finds nobody either.
    harness.relaunch();
    driver.advance(3.5);
    driver.settle();
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    EXPECT_FALSE(AppDelegate::shared()->userModel);
}

TEST_F(SettingTest, ALogoutThatCannotBeStoredIsSaidAndStoredWhenTheAppLeaves)
{
    openSettings();
    {
        // Another instance of the app hangs in the middle of a save.
        HeldDefaultsLock other;
        driver.tap("退出登录");
        driver.tapAlertButton("退出");
        driver.settle();
        EXPECT_TRUE(driver.sees(VDUserModel::signOutNotSavedMessage)) << driver.printScreen();
        EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
        EXPECT_FALSE(AppDelegate::shared()->userModel);
    }
    // The other instance gone, leaving the app stores what is pending.
    ui::Application::shared().setApplicationState(ui::ApplicationState::Background);
    harness.relaunch();
    driver.advance(3.5);
    driver.settle();
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    EXPECT_FALSE(AppDelegate::shared()->userModel);
}

TEST_F(SettingTest, TheCashPasswordNeedsABoundAccount)
{
    openSettings();
    tapThrough("修改密码");
    ASSERT_EQ(driver.topClass(), "VDChooseSettingPswViewController");
    EXPECT_TRUE(driver.sees("修改登录密码"));

    tapThrough("修改提现密码");
    EXPECT_EQ(takeAlert(), "温馨提示！ / 您还未绑定体现信息\n请先去绑定支付宝或银行卡吧~");
    EXPECT_EQ(driver.topClass(), "VDChooseSettingPswViewController");

    tapThrough("修改登录密码");
    EXPECT_EQ(driver.topClass(), "VDChangePswViewController");
}
