/*
 * Tests the income-share arithmetic, the previous-month helper and the balance screen, whose
 * analysis cell draws a pie of each platform's share for a chosen month. BalanceTest pins the
 * device's date with today() and opens the screen from the navigation root. It stubs, holds or
 * delays Platform/IncomeAnalysis replies, then reads the result back through the cell: shares()
 * from the pie view, legend() from the visible labels, plus the no-data label's text. Several
 * tests choose months faster than replies arrive, to check that only the answer for the month now
 * shown is drawn. TearDown clears the date override so no later test inherits it.
 */
#include "WalletFixture.h"

#include "wallet/IncomeShares.h"
#include "wallet/PJNView.h"
#include "wallet/VDAnalyseTableViewCell.h"
#include "wallet/VDBalanceViewController.h"
#include "wallet/VDTakeMoneyViewController.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <functional>
#include <numeric>

namespace {

// Expected shares are whole percents summing to 100 whenever any total is positive. Take 425050,
// 120000, 56000, 1 and 1: the total is 601052, giving 70.72, 19.97, 9.32, 0.0002 and 0.0002. The
// floors sum to 98, and the two points left go to the largest remainders, 19.97 then 70.72, for
// 71, 20, 9, 0, 0.
TEST(IncomeShares, WholePercentsThatAddUpToAHundred)
{
    struct Case {
        std::vector<int64_t> cents;
        std::vector<int> shares;
    };
    // No totals give no shares, and all-zero totals give zeros summing to 0. A negative total
    // counts as no income, so -500 and 500 give 0 and 100. Totals near 1e15 must not overflow, and
    // with three equal totals the point left over goes to the first.
    const Case cases[] = {
        { {}, {} },
        { { 12050 }, { 100 } },
        { { 3000, 7000 }, { 30, 70 } },
        { { 1000, 1000, 1000 }, { 34, 33, 33 } },
        { { 90, 910 }, { 9, 91 } },
        { { 425050, 120000, 56000, 1, 1 }, { 71, 20, 9, 0, 0 } },
        { { 0, 0 }, { 0, 0 } },
        { { 0 }, { 0 } },
        { { -500, 500 }, { 0, 100 } },
        { { 999999999999999, 999999999999999, 1 }, { 50, 50, 0 } },
    };
    for (const auto& c : cases) {
        auto shares = IncomeShares::percentages(c.cents);
        EXPECT_EQ(shares, c.shares) << c.cents.size();
        int sum = std::accumulate(shares.begin(), shares.end(), 0);
        // Only positive totals count as income when the sum is checked.
        bool income = std::any_of(c.cents.begin(), c.cents.end(), [](int64_t v) { return v > 0; });
        EXPECT_EQ(sum, income ? 100 : 0);
    }
}

TEST(BalanceMonth, ThePreviousMonthOfJanuaryIsDecemberOfTheYearBefore)
{
    // The device zone and the parser both use Shanghai, so each instant below falls on the local
    // date it names.
    fnd::DateFormatter::setDeviceTimeZone("Asia/Shanghai");
    fnd::DateFormatter parse("yyyy-MM-dd HH:mm", "en_US_POSIX", "Asia/Shanghai");
    EXPECT_EQ(VDBalanceViewController::previousMonth(*parse.parse("2027-01-15 10:00")),
              std::make_pair(std::string("2026"), std::string("12")));
    EXPECT_EQ(VDBalanceViewController::previousMonth(*parse.parse("2026-12-14 10:00")),
              std::make_pair(std::string("2026"), std::string("11")));
    // Ten past midnight on 1 February in Shanghai is still 31 January in UTC, so this case gives
    // January only if the month is read in the device's zone.
    EXPECT_EQ(VDBalanceViewController::previousMonth(*parse.parse("2026-02-01 00:10")),
              std::make_pair(std::string("2026"), std::string("01")));
    fnd::DateFormatter::setDeviceTimeZone("");
}

class BalanceTest : public WalletTest {
protected:
    void TearDown() override
    {
        // Without this reset the date pinned by today() would carry into later tests.
        fnd::DateFormatter::setWallNowOverride(std::nullopt);
        WalletTest::TearDown();
    }
    // Today on the device, "yyyy-MM-dd" in Shanghai.
    static void today(const std::string& date)
    {
        fnd::DateFormatter parse("yyyy-MM-dd HH:mm", "en_US_POSIX", "Asia/Shanghai");
        // The date is pinned at noon of the given day, read in Shanghai time.
        fnd::DateFormatter::setWallNowOverride(*parse.parse(date + " 12:00"));
    }
    std::shared_ptr<VDBalanceViewController> openBalance(const std::string& wallet = "6010.50")
    {
        auto balance = std::make_shared<VDBalanceViewController>();
        balance->wallet = wallet;
        // Pushed from the tab's root, as the balance row does: the tab bar goes away.
        navigation->popToRootViewController(false);
        push(balance);
        return balance;
    }
    void replyRecords(const std::vector<std::pair<std::string, std::string>>& records)
    {
        // Each pair becomes one record holding platName and totalMoney, both as strings.
        fnd::Value result = fnd::Value::array();
        for (const auto& [name, total] : records)
            result.push_back({ { "platName", name }, { "totalMoney", total } });
        server().setReplyJson("Platform/IncomeAnalysis", { { "errorcode", "00000:ok" }, { "result", result } });
    }
    std::shared_ptr<VDAnalyseTableViewCell> analysis() { return driver.findAs<VDAnalyseTableViewCell>("VDAnalyseTableViewCell"); }
    std::vector<int> shares()
    {
        auto cell = analysis();
        // An absent cell or pie yields no shares, so a test can compare against an empty list
        // instead of dereferencing null.
        return cell && cell->roundView ? cell->roundView->array() : std::vector<int> {};
    }
    // Legend rows as shown: the text of each visible label among the three.
    std::vector<std::string> legend()
    {
        std::vector<std::string> rows;
        auto cell = analysis();
        // Hidden labels are skipped, so a failed or empty month yields an empty legend.
        for (int i = 0; i < 6; ++i)
            if (!cell->labels[i]->isHidden())
                rows.push_back(cell->labels[i]->text());
        return rows;
    }
    // Taps the entry and returns without settling, so that month's request is still in flight when
    // the test goes on; unlike chooseMonth it neither scrolls to the entry nor stops at the first
    // match.
    void chooseMonthWithoutWaiting(const std::string& entry)
    {
        tapAndSettle("#monthButton");
        // The pause lets the month list finish opening before its buttons are read.
        driver.advance(0.3);
        auto list = driver.find("#chooseMonthScroll");
        ASSERT_TRUE(list);
        for (const auto& view : list->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->currentTitle() == entry)
                driver.tap(button);
    }
    // Opens the month list and taps its entry (the month button may show the same text).
    void chooseMonth(const std::string& entry)
    {
        tapAndSettle("#monthButton");
        driver.advance(0.3);
        auto list = driver.find("#chooseMonthScroll");
        ASSERT_TRUE(list);
        for (const auto& view : list->subviews()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(view);
            if (button && button->currentTitle() == entry) {
                // An entry lying below the list's visible bottom is scrolled into view first, with
                // 30 points above it, so the tap lands on a button that is on screen.
                if (button->frame().maxY() > list->bounds().maxY())
                    driver.scroll(std::dynamic_pointer_cast<ui::ScrollView>(list), { 0, button->y() - 30 });
                driver.tap(button);
                break;
            }
        }
        // Settling plus a further 0.3 seconds lets the reply arrive and the list close before the
        // test reads the cell.
        settle();
        driver.advance(0.3);
    }
};

TEST_F(BalanceTest, TheBalanceAndTheLastMonthsPie)
{
    // On 14 December the screen asks for November of the same year.
    today("2026-12-14");
    openBalance();
    EXPECT_EQ(driver.top()->title(), "我的余额");
    for (const char* text : { "6010.50", "收支详情", "提现（到支付宝或银行卡）", "收入分析", "11月", "2026年" })
        EXPECT_TRUE(driver.sees(text)) << text;
    EXPECT_EQ(onlyRequest("Platform/IncomeAnalysis"),
              (std::map<std::string, std::string> { { "uId", "10086" }, { "year", "2026" }, { "month", "11" } }));
    EXPECT_EQ(shares(), (std::vector<int> { 71, 20, 9 }));
    EXPECT_EQ(legend(), (std::vector<std::string> { "青穗直播:4250.50", "栖云直播:1200.00", "桔灯直播:560.00" }));
    EXPECT_TRUE(analysis()->noDataLabel->isHidden());

    // The slices are drawn: the picture of the pie shows the first colour right of twelve o'clock
    // and the third just left of it.
    auto pie = analysis()->roundView;
    render::Renderer renderer(1);
    auto picture = renderer.imageOfView(*pie);
    ASSERT_TRUE(picture);
    auto colourAt = [&](double x, double y) {
        // Pixels are four bytes each, red, green, blue and alpha, row after row; at x, y the red
        // byte sits at (y times width plus x) times 4.
        size_t at = (static_cast<size_t>(y) * picture->pixelWidth() + static_cast<size_t>(x)) * 4;
        const auto& p = picture->rgba();
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", p[at], p[at + 1], p[at + 2]);
        return std::string(hex);
    };
    const double cx = pie->bounds().width() / 2, cy = pie->bounds().height() / 2;
    // From the centre, 80 up and 20 right lies in the first slice, and 100 up and 15 left lies in
    // the third. The corner at 4, 4 lies outside the circle and stays white.
    EXPECT_EQ(colourAt(cx + 20, cy - 80), "55c4c4");
    EXPECT_EQ(colourAt(cx - 15, cy - 100), "ffcd97");
    EXPECT_EQ(colourAt(4, 4), "ffffff");
}

TEST_F(BalanceTest, PiesForOneTwoThreeAndFivePlatforms)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> records;
        std::vector<int> shares;
        std::vector<std::string> legend;
    };
    // For five platforms, 50, 25, 12.5, 7.5 and 5 floor to a total of 99. The one point left goes
    // to the first tied half, so 12.5 becomes 13, while the legend lists only the first three
    // platforms.
    const Case cases[] = {
        { { { "青穗直播", "120.50" } }, { 100 }, { "青穗直播:120.50" } },
        { { { "A", "30" }, { "B", "70" } }, { 30, 70 }, { "A:30", "B:70" } },
        { { { "A", "10" }, { "B", "10" }, { "C", "10" } }, { 34, 33, 33 }, { "A:10", "B:10", "C:10" } },
        { { { "A", "0.9" }, { "B", "9.1" } }, { 9, 91 }, { "A:0.9", "B:9.1" } },
        { { { "A", "500" }, { "B", "250" }, { "C", "125" }, { "D", "75" }, { "E", "50" } },
          { 50, 25, 13, 7, 5 },
          { "A:500", "B:250", "C:125" } },
    };
    for (const auto& c : cases) {
        replyRecords(c.records);
        openBalance();
        EXPECT_EQ(shares(), c.shares) << c.records.size();
        EXPECT_EQ(legend(), c.legend);
        EXPECT_FALSE(analysis()->mainView->isHidden());
        // Every slice carries its percentage and its platform's name.
        auto pie = analysis()->roundView;
        ASSERT_EQ(pie->subviews().size(), c.shares.size());
        auto first = std::dynamic_pointer_cast<ui::Button>(pie->subviews()[0]);
        // A slice title is four newlines, then the percentage with its sign, one newline and the
        // platform name.
        EXPECT_EQ(first->currentTitle(), "\n\n\n\n" + std::to_string(c.shares[0]) + "%\n" + c.records[0].first);
    }
}

TEST_F(BalanceTest, AMonthWithoutIncomeSaysSoInsteadOfAnEmptyPie)
{
    // Both totals are zero, one written with decimals, so the month has records but no income.
    replyRecords({ { "A", "0" }, { "B", "0.00" } });
    openBalance();
    EXPECT_EQ(shares(), (std::vector<int> { 0, 0 }));
    size_t slices = 0;
    // Slices are counted as shape layers on the pie; a month without income must add none.
    for (const auto& layer : analysis()->roundView->layer()->sublayers())
        slices += dynamic_cast<ui::ShapeLayer*>(layer.get()) != nullptr;
    EXPECT_EQ(slices, 0u);
    // The legend still lists each platform with its total as the server wrote it.
    EXPECT_EQ(legend(), (std::vector<std::string> { "A:0", "B:0.00" }));
    EXPECT_TRUE(analysis()->mainView->isHidden()) << "no white pie with white labels";
    EXPECT_TRUE(driver.sees("该月份暂无收入"));
    EXPECT_FALSE(driver.sees("0%"));

    // The next month with income draws its pie again.
    replyRecords({ { "A", "5" } });
    // A later month with income must show the pie and hide the no-income label again.
    chooseMonth("3月");
    EXPECT_FALSE(analysis()->mainView->isHidden());
    EXPECT_TRUE(analysis()->noDataLabel->isHidden());
}

TEST_F(BalanceTest, TotalsAndBalancesWrittenAsAnyNumberCountWithTheirValue)
{
    struct Case {
        fnd::Value totals;   // the records' "totalMoney", as the server wrote them
        std::string wallet;
        std::vector<int> shares;
        std::vector<std::string> legend;
        const char* balance;
    };
    // Totals may come as JSON numbers, as strings in exponent form or with trailing text: 1e2 and
    // 3E2 count as 100 and 300, 100元 as 100, and unreadable text as 0. The legend repeats a string
    // as written but prints a number without decimals. The balance shows two decimals, so 1e3
    // reads 1000.00 and abc reads 0.00.
    const Case cases[] = {
        { { 300000.0 }, "200000.00", { 100 }, { "A:300000" }, "200000.00" },
        { { 100000.0, 300000.0 }, "1e3", { 25, 75 }, { "A:100000", "B:300000" }, "1000.00" },
        { { "1e2", "3E2" }, "1.5E2", { 25, 75 }, { "A:1e2", "B:3E2" }, "150.00" },
        { { "100元", 300 }, "1234.5元", { 25, 75 }, { "A:100元", "B:300" }, "1234.50" },
        { { "abc" }, "abc", { 0 }, { "A:abc" }, "0.00" },
    };
    for (const auto& c : cases) {
        fnd::Value result = fnd::Value::array();
        const char* names[] = { "A", "B" };
        for (size_t i = 0; i < c.totals.size(); ++i)
            result.push_back({ { "platName", names[i] }, { "totalMoney", c.totals[i] } });
        server().setReplyJson("Platform/IncomeAnalysis", { { "errorcode", "00000:ok" }, { "result", result } });
        openBalance(c.wallet);
        EXPECT_TRUE(driver.sees(c.balance)) << c.wallet;
        EXPECT_EQ(shares(), c.shares) << c.totals.dump();
        EXPECT_EQ(legend(), c.legend) << c.totals.dump();
        // Only the case with a single unreadable total counts as a month without income.
        const bool income = c.shares != std::vector<int> { 0 };
        EXPECT_EQ(analysis()->mainView->isHidden(), !income) << c.totals.dump();
        EXPECT_EQ(driver.sees("该月份暂无收入"), !income) << c.totals.dump();
    }
}

TEST_F(BalanceTest, SliceLabelsReadUprightAndASliceOfNothingHasNone)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> records;
        std::vector<std::string> labels;
    };
    // A zero total, like B in the first case, gets no label; the labels of the other slices keep
    // their order.
    const Case cases[] = {
        { { { "A", "60" }, { "B", "0" }, { "C", "40" } }, { "60%", "40%" } },
        { { { "A", "30" }, { "B", "70" } }, { "30%", "70%" } },
        { { { "A", "10" }, { "B", "10" }, { "C", "80" } }, { "10%", "10%", "80%" } },
    };
    for (const auto& c : cases) {
        replyRecords(c.records);
        openBalance();
        std::vector<std::string> labels;
        for (const auto& view : analysis()->roundView->subviews()) {
            auto label = std::dynamic_pointer_cast<ui::Button>(view);
            ASSERT_TRUE(label);
            const std::string title = label->currentTitle();
            // The leading newlines are skipped and the text up to and including the percent sign
            // is kept, so a title reading 60% then a name yields 60%.
            labels.push_back(title.substr(title.find_first_not_of('\n'), title.find('%') - title.find_first_not_of('\n') + 1));
            // Upright: the text's baseline never turns more than a quarter circle.
            EXPECT_GE(label->transform().a, -1e-9) << title;
        }
        EXPECT_EQ(labels, c.labels) << c.records.size();
    }
}

TEST_F(BalanceTest, AMonthThatDidNotLoadShowsNoOtherMonthsFigures)
{
    struct Case {
        const char* what;
        std::function<void()> answer;
        const char* says;
    };
    // Each case breaks October's load in a different way after November has loaded; only going
    // offline gives the network message instead of the load-failed one.
    const Case cases[] = {
        { "refused", [&] { replyCode("Platform/IncomeAnalysis", "10003"); }, "加载失败" },
        { "failed", [&] { replyBroken("Platform/IncomeAnalysis"); }, "加载失败" },
        { "no list", [&] {
              server().setReplyJson("Platform/IncomeAnalysis", { { "errorcode", "00000:ok" }, { "result", "none" } });
          }, "加载失败" },
        { "offline", [&] { goOffline(); }, "网络不给力，请检查后重试" },
    };
    today("2026-12-14");
    for (const auto& c : cases) {
        // Replies are cleared and the network restored each round, so the default November records
        // load first.
        server().clearReplies();
        goOnline();
        openBalance();
        // The default November reply yields three legend rows, and all must go once October fails.
        ASSERT_EQ(legend().size(), 3u) << c.what;
        c.answer();
        chooseMonth("10月");
        driver.advance(1);
        EXPECT_TRUE(driver.sees("10月")) << c.what;
        EXPECT_TRUE(legend().empty()) << c.what << ": November's figures under October";
        EXPECT_TRUE(analysis()->mainView->isHidden()) << c.what;
        EXPECT_FALSE(driver.sees("青穗直播:4250.50")) << c.what;
        EXPECT_TRUE(driver.sees(c.says)) << c.what;
    }
}

TEST_F(BalanceTest, NothingStoredHidesThePie)
{
    openBalance();
    EXPECT_EQ(shares().size(), 3u);
    // After this reply the pie must hide and the no-data label show the no-records text.
    replyCode("Platform/IncomeAnalysis", "10008");
    chooseMonth("3月");
    EXPECT_TRUE(analysis()->mainView->isHidden());
    EXPECT_TRUE(legend().empty());
    EXPECT_FALSE(analysis()->noDataLabel->isHidden());
    EXPECT_EQ(analysis()->noDataLabel->text(), "该月份没有数据记录");
}

TEST_F(BalanceTest, TheMonthListSendsTheChosenMonthOfThisYear)
{
    // On 10 January the first request is for December of the year before, but the month list
    // belongs to the current year, so each entry chosen is sent with 2027.
    today("2027-01-10");
    auto balance = openBalance();
    EXPECT_EQ(onlyRequest("Platform/IncomeAnalysis"),
              (std::map<std::string, std::string> { { "uId", "10086" }, { "year", "2026" }, { "month", "12" } }));
    EXPECT_TRUE(driver.sees("2026年"));
    for (const auto& [entry, month] : std::vector<std::pair<std::string, std::string>> { { "1月", "01" }, { "12月", "12" } }) {
        server().clearRequests();
        chooseMonth(entry);
        // Entries are sent zero-padded: 1月 becomes 01.
        EXPECT_EQ(onlyRequest("Platform/IncomeAnalysis").at("month"), month);
        EXPECT_EQ(onlyRequest("Platform/IncomeAnalysis").at("year"), "2027");
        EXPECT_EQ(balance->month(), month);
        // Choosing an entry closes the list, which deselects the month button.
        EXPECT_FALSE(button("monthButton")->isSelected());
    }
    EXPECT_TRUE(driver.sees("2027年"));
}

TEST_F(BalanceTest, TheMonthIsAskedInGregorianDigitsWhateverTheDevicesLanguage)
{
    // These locales' default digits or calendar may differ from Latin Gregorian ones, yet the year
    // and month must still go out as 2026 and 11.
    for (const char* locale : { "th_TH", "ar_EG", "fa_IR" }) {
        fnd::DateFormatter::setDeviceLocale(locale);
        today("2026-12-14");
        server().clearRequests();
        openBalance();
        EXPECT_EQ(onlyRequest("Platform/IncomeAnalysis"),
                  (std::map<std::string, std::string> { { "uId", "10086" }, { "year", "2026" }, { "month", "11" } }))
            << locale;
        EXPECT_TRUE(driver.sees("2026年")) << locale;
        server().clearRequests();
        chooseMonth("3月");
        EXPECT_EQ(onlyRequest("Platform/IncomeAnalysis").at("year"), "2026") << locale;
    }
    fnd::DateFormatter::setDeviceLocale("");
}

TEST_F(BalanceTest, ALateReplyForAMonthLeftBehindIsDropped)
{
    openBalance();
    // March's reply is delayed by one second; April, chosen while it is pending, gets an immediate
    // reply.
    server().setReply("Platform/IncomeAnalysis",
                      { 200, "application/json", R"({"errorcode":"00000:ok","result":[{"platName":"慢","totalMoney":"1"}]})", 1.0 });
    chooseMonthWithoutWaiting("3月");
    replyRecords({ { "快", "5" } });
    driver.advance(0.3);
    chooseMonthWithoutWaiting("4月");
    driver.settle();
    driver.advance(0.3);
    driver.settle();
    // Only April's records show, after three requests: the first load, March and April.
    EXPECT_EQ(legend(), std::vector<std::string> { "快:5" });
    EXPECT_EQ(server().requestsTo("Platform/IncomeAnalysis").size(), 3u);
}

TEST_F(BalanceTest, AnOlderAnswerForTheSameMonthNeverUndoesANewerOne)
{
    // March, May, then March again; the answers come newest first, the first March's last.
    struct Case {
        const char* older;
        std::function<void()> answer;
    };
    const Case cases[] = {
        { "refused", [&] { replyCode("Platform/IncomeAnalysis", "10003"); } },
        { "failed", [&] { replyBroken("Platform/IncomeAnalysis"); } },
        { "nothing stored", [&] { replyCode("Platform/IncomeAnalysis", "10008"); } },
        { "other figures", [&] { replyRecords({ { "旧", "1" } }); } },
    };
    auto choose = [&](const std::string& entry) {
        chooseMonthWithoutWaiting(entry);
        driver.settle();
        driver.advance(0.3);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.older);
        server().clearReplies();
        openBalance();
        driver.advance(1);
        // Holding keeps every IncomeAnalysis answer back until it is released, so the three
        // choices below queue three answers.
        driver.hold("Platform/IncomeAnalysis");
        // c.answer sets what the first March request gets; the later replyRecords calls set the
        // May answer and the second March answer.
        c.answer();
        choose("3月");
        replyRecords({ { "五月", "5" } });
        choose("5月");
        replyRecords({ { "三月", "30" } });
        choose("3月");
        ASSERT_EQ(server().held().size(), 3u);

        // The newest held answer is the second March's, and it is shown.
        driver.releaseNewest("Platform/IncomeAnalysis");
        driver.settle();
        ASSERT_EQ(legend(), std::vector<std::string> { "三月:30" });
        // Next comes May's answer, for a month no longer shown, and last the first March's, older
        // than the one shown; neither may change the legend, the pie or the HUD.
        driver.releaseNewest("Platform/IncomeAnalysis");
        driver.settle();
        driver.release("Platform/IncomeAnalysis");
        driver.settle();
        driver.advance(1);
        driver.settle();
        EXPECT_EQ(legend(), std::vector<std::string> { "三月:30" });
        EXPECT_EQ(shares(), std::vector<int> { 100 });
        EXPECT_FALSE(analysis()->mainView->isHidden());
        EXPECT_NE(hudMessage(), "failure: 加载失败");
        // The chosen month shows zero-padded, as 03月.
        EXPECT_TRUE(driver.sees("03月"));
    }
}

TEST_F(BalanceTest, AMonthsOnlyAnswerIsShownWhateverAnotherMonthSaidMeanwhile)
{
    // March is asked (its answer held), then May; offline, March is chosen again and nothing
    // goes out; back online, the one answer for March comes. May answers before March is chosen
    // again, or only after March's answer.
    struct Case {
        const char* march;
        std::function<void()> answer;
        bool mayFirst;
        std::vector<std::string> legend;
        const char* says;
    };
    const Case cases[] = {
        { "figures, May first", [&] { replyRecords({ { "三月", "30" } }); }, true, { "三月:30" }, nullptr },
        { "figures, May last", [&] { replyRecords({ { "三月", "30" } }); }, false, { "三月:30" }, nullptr },
        { "nothing stored, May first", [&] { replyCode("Platform/IncomeAnalysis", "10008"); }, true, {}, "该月份没有数据记录" },
        { "refused, May first", [&] { replyCode("Platform/IncomeAnalysis", "10003"); }, true, {}, "加载失败" },
        { "server down, May first", [&] { replyBroken("Platform/IncomeAnalysis"); }, true, {}, "加载失败" },
        { "server down, May last", [&] { replyBroken("Platform/IncomeAnalysis"); }, false, {}, "加载失败" },
    };
    // Holding by the full query holds only that month's request, so May's reply flows freely in
    // the May-first cases.
    const std::string march = "Platform/IncomeAnalysis?uId=10086&year=2026&month=03";
    const std::string may = "Platform/IncomeAnalysis?uId=10086&year=2026&month=05";
    auto choose = [&](const std::string& entry) {
        chooseMonthWithoutWaiting(entry);
        driver.settle();
        driver.advance(0.3);
        driver.settle();
    };
    today("2026-12-14");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.march);
        server().clearReplies();
        goOnline();
        openBalance();
        driver.advance(1);
        driver.hold(march);
        c.answer();
        choose("3月");
        if (!c.mayFirst)
            driver.hold(may);
        replyRecords({ { "五月", "5" } });
        choose("5月");
        if (c.mayFirst) {
            ASSERT_EQ(legend(), std::vector<std::string> { "五月:5" });
        }

        goOffline();
        // This is the number of requests so far; going offline and back must add none.
        const size_t asked = server().requestsTo("Platform/IncomeAnalysis").size();
        choose("3月");
        EXPECT_EQ(server().requestsTo("Platform/IncomeAnalysis").size(), asked);
        // Offline, choosing March again sends nothing and shows the network message.
        EXPECT_EQ(analysis()->noDataLabel->text(), "网络不给力，请检查后重试");

        goOnline();
        // March's one answer, from its first request, arrives after March was chosen again and
        // must be shown.
        driver.release(march);
        if (!c.mayFirst)
            driver.release(may);
        driver.advance(1);
        driver.settle();
        EXPECT_TRUE(driver.sees("03月"));
        EXPECT_EQ(legend(), c.legend);
        // The pie is hidden exactly when the month has no legend rows.
        EXPECT_EQ(analysis()->mainView->isHidden(), c.legend.empty());
        if (c.says) {
            EXPECT_EQ(analysis()->noDataLabel->text(), c.says);
            EXPECT_TRUE(driver.sees(c.says));
        }
        // Once March's answer has come, the network message is gone.
        EXPECT_FALSE(driver.sees("网络不给力，请检查后重试"));
        EXPECT_EQ(server().requestsTo("Platform/IncomeAnalysis").size(), asked);
    }
}

TEST_F(BalanceTest, FailuresSayLoadFailed)
{
    replyCode("Platform/IncomeAnalysis", "10003");
    openBalance();
    // The failure message appears as soon as the first load is refused.
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
    // Five seconds let the first message go.
    driver.advance(5);
    replyBroken("Platform/IncomeAnalysis");
    chooseMonthWithoutWaiting("5月");
    driver.settle();
    // Right after the reply the message is not yet up; it appears after a further 0.65 seconds.
    EXPECT_EQ(hudMessage(), "");
    driver.advance(0.65);
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
}

TEST_F(BalanceTest, OfflineNothingIsAsked)
{
    goOffline();
    openBalance();
    EXPECT_TRUE(server().requestsTo("Platform/IncomeAnalysis").empty());
    // Offline, the analysis cell asks nothing and shows the network message in its no-data label.
    EXPECT_EQ(analysis()->noDataLabel->text(), "网络不给力，请检查后重试");
    EXPECT_FALSE(analysis()->noDataLabel->isHidden());
}

TEST_F(BalanceTest, RowsLeadToTheDetailAndToWithdrawalClosingTheMonthList)
{
    openBalance("88.8");
    tapAndSettle("#monthButton");
    driver.advance(0.3);
    // The month list is open, which the selected month button marks.
    EXPECT_TRUE(button("monthButton")->isSelected());
    tapAndSettle("收支详情");
    driver.advance(0.3);
    EXPECT_EQ(driver.topClass(), "VDIncomeDetailViewController");
    driver.back();
    settle();
    // Leaving for the detail screen and coming back closes the month list.
    EXPECT_FALSE(button("monthButton")->isSelected());
    tapAndSettle("提现（到支付宝或银行卡）");
    auto form = std::dynamic_pointer_cast<VDTakeMoneyViewController>(driver.top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->wallet, "88.8");
    // The form receives the wallet as given and shows it with two decimals and the currency sign.
    EXPECT_TRUE(driver.sees("88.80元"));
}

}
