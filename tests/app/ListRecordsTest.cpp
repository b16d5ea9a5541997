// Every list of the app reads its records the same way: an element of a reply's list that is not
// an object is no record and never becomes a blank row.

#include "platforms/SignedInFixture.h"

#include "personal/VDMessageViewController.h"
#include "platforms/VDChoosePlatformViewController.h"
#include "platforms/VDMainViewController.h"
#include "platforms/VDMyLiveDetailViewController.h"
#include "platforms/VDMyLiveViewController.h"
#include "wallet/VDBankCardsViewController.h"

#include "platform/ui/TabBarController.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class ListRecordsTest : public SignedInTest {
protected:
    // `first` and `second` with every kind of non-record between and around them.
    static fnd::Value listAround(const fnd::Value& first, const fnd::Value& second)
    {
        return fnd::Value::array({ 7, first, "text", nullptr, fnd::Value::array({ 1, 2 }), true, second, 2.5 });
    }
    static fnd::Value platform(const std::string& id, const std::string& name)
    {
        return { { "platformId", id }, { "plataName", name }, { "type", "mobile" }, { "state", "2" }, { "imageUrl", "" } };
    }
    std::shared_ptr<VDMainViewController> showHome()
    {
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root());
        tabs->setSelectedIndex(0);
        settle();
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        return std::dynamic_pointer_cast<VDMainViewController>(navigation->viewControllers().front());
    }
};

}

TEST_F(ListRecordsTest, ElementsThatAreNotObjectsAreSkippedInEveryList)
{
    struct Case {
        const char* name;
        const char* path;
        fnd::Value first, second;
        std::function<void()> show;
        const char* cellClass;
        const char* firstText;
        const char* secondText;
        std::vector<std::string> tabs = {};   // the tabs to look through for the rows
    };
    const Case cases[] = {
        { "home platform lists", "platform/getPlatform", platform("1", "桔灯直播"), platform("2", "鹿鸣直播"),
          [&] {
              auto home = showHome();
              driver.pullToRefresh(home->tableView());
              settle();
          },
          "VDPlatformTableViewCell", nullptr, nullptr, { "#tabTitle0", "#tabTitle1", "#tabTitle2" } },
        { "choose-platform", "platform/getPlatform", platform("1", "桔灯直播"), platform("2", "鹿鸣直播"),
          [&] { open(std::make_shared<VDChoosePlatformViewController>()); }, "VDPlatformTableViewCell", nullptr, nullptr,
          { "#tab手机", "#tab电脑", "#tab游戏" } },
        { "my live", "platform/MyLive", platform("1", "桔灯直播"), platform("2", "鹿鸣直播"),
          [&] { open(std::make_shared<VDMyLiveViewController>()); }, "VDPlatformTableViewCell", "手机直播", nullptr },
        { "live records", "platform/myLiveIncome",
          { { "liveName", "2016年3月" }, { "totalMoney", "4250.50" }, { "liveDay", "22" } },
          { { "liveName", "2016年2月" }, { "totalMoney", "3860.00" }, { "liveDay", "18" } },
          [&] {
              auto records = std::make_shared<VDMyLiveDetailViewController>();
              records->platId = "4";
              open(records);
          },
          "VDLiveDetailTableViewCell", "合计：4250.50元", "合计：3860.00元" },
        { "messages", "user/messageList", { { "id", 1 }, { "title", "消息1" }, { "isRead", "1" } },
          { { "id", 2 }, { "title", "消息2" }, { "isRead", "0" } },
          [&] { open(std::make_shared<VDMessageViewController>()); }, "VDNewsListTableViewCell", "消息1", "消息2" },
        { "bank cards", "bank/getBankCard", { { "Id", "1" }, { "bankName", "中国工商银行" }, { "cardNumber", "6222021234567890123" } },
          { { "Id", "2" }, { "bankName", "中国农业银行" }, { "cardNumber", "6228481234567890" } },
          [&] { open(std::make_shared<VDBankCardsViewController>()); }, "VDBankCardTableViewCell", "中国工商银行", "中国农业银行" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReplyJson(c.path, okReply(listAround(c.first, c.second), 2));
        c.show();
        size_t rows = 0;
        if (c.tabs.empty())
            rows = driver.findAll(c.cellClass).size();
        for (const auto& tab : c.tabs) {
            driver.tap(tab);
            settle();
            rows += driver.findAll(c.cellClass).size();
        }
        EXPECT_EQ(rows, 2u) << "one row per record, no blank rows";
        if (c.firstText) {
            EXPECT_TRUE(driver.sees(c.firstText));
        }
        if (c.secondText) {
            EXPECT_TRUE(driver.sees(c.secondText));
        }
        // Back to the tab's root for the next case.
        if (auto stack = navigation())
            stack->popToRootViewController(false);
        settle();
        outside::ProgressHUD::reset();
    }
}
