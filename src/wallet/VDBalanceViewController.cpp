/*
 * Runs the balance screen as a four-section table. The first cell shows the balance handed in, the
 * second and third push the income detail and the withdrawal form, and the fourth is the analysis
 * cell with one month's income per platform as a pie. viewDidLoad picks the previous month, builds
 * the cells and the drop-down month list, and asks for that month's analysis. A reply replaces
 * dataArr only if it belongs to the month now shown and is not older than one already taken for
 * that month. The pie is rebuilt from dataArr each time the table reloads. Going offline or a
 * failed request puts text in the no-data label in place of the figures.
 */
#include "wallet/VDBalanceViewController.h"

#include "account/AccountQuery.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "net/ReplyEnvelope.h"
#include "wallet/IncomeShares.h"
#include "wallet/VDIncomeDetailViewController.h"
#include "wallet/VDTakeMoneyViewController.h"
#include "wallet/WalletMoney.h"
#include "wallet/WalletRequest.h"
#include "wallet/WalletUser.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

std::string twoDigits(int value)
{
    // Twelve bytes hold any int with its sign and terminator; "%02d" turns 3 into "03".
    char text[12];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The device's date in the device's zone, but Gregorian with ASCII digits whatever its language:
// the server counts years and months that way.
std::string dateText(const char* pattern, double secondsSince1970)
{
    return fnd::DateFormatter(pattern, fnd::DateFormatter::fixedLocale).format(secondsSince1970);
}

int number(const std::string& text)
{
    return static_cast<int>(fnd::DecimalNumber::leading(text).integerValue());
}

}

std::pair<std::string, std::string> VDBalanceViewController::previousMonth(double secondsSince1970)
{
    // Year and month are read as separate texts. A January gives month 0 here, which becomes 12 of
    // the year before.
    int year = number(dateText("yyyy", secondsSince1970));
    int month = number(dateText("MM", secondsSince1970)) - 1;
    if (month < 1) {
        month = 12;
        --year;
    }
    return { std::to_string(year), twoDigits(month) };
}

void VDBalanceViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("我的余额");
    // m_currentYear is the year of this moment; a month picked from the list always means that
    // year.
    const double now = fnd::DateFormatter::wallNow();
    m_currentYear = dateText("yyyy", now);
    std::tie(m_year, m_month) = previousMonth(now);
    dataArr.clear();
    // creatUI must run before the load, which writes into analyseCell's no-data label.
    creatUI();
    loadAnalysisAllPlatformIncome();
}

void VDBalanceViewController::creatUI()
{
    const ui::Size screen = ui::Screen::main().bounds().size;
    allMoneyCell = VDThreeLinesTableViewCell::fromNib();
    // A balance text that cannot be read as cents shows as zero.
    allMoneyCell->middleLabel->setText(WalletMoney::textFromCents(WalletMoney::centsFromServerText(wallet).value_or(0)));
    allMoneyCell->selectionStyle = ui::TableViewCellSelectionStyle::None;

    analyseCell = VDAnalyseTableViewCell::fromNib();
    analyseCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    analyseCell->monthButton->setTitle(m_month + "月");
    analyseCell->yearButton->setTitle(m_year + "年");
    // Only the month button gets a target; the cell disables touches on the year button.
    analyseCell->monthButton->addTarget(self<VDBalanceViewController>(), &VDBalanceViewController::chooseMonthButtonClick,
                                        ui::ControlEvent::TouchUpInside);
    // Lays out the cell now so that monthButton's frame is set before the month list is placed
    // under it.
    analyseCell->layoutIfNeeded();

    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width, screen.height - 64), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->showsVerticalScrollIndicator = false;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self<VDBalanceViewController>());
    tableView->delegate = std::static_pointer_cast<ui::TableViewDelegate>(self<VDBalanceViewController>());
    view()->addSubview(tableView);

    const ui::Rect monthFrame = analyseCell->monthButton->frame();
    // The list starts 0 high, which is closed, 5 points under the month button. It uses the x and
    // width the cell gives that button when the content is screen-wide.
    chooseMonthScroll = std::make_shared<ui::ScrollView>(ui::Rect(screen.width / 2 - 47, monthFrame.maxY() + 5, 95, 0));
    chooseMonthScroll->setAccessibilityIdentifier("chooseMonthScroll");
    chooseMonthScroll->setClipsToBounds(true);
    chooseMonthScroll->layer()->cornerRadius = 5;
    chooseMonthScroll->layer()->borderWidth = 0.5;
    chooseMonthScroll->layer()->borderColor = colorWithHexString("cccccc");
    chooseMonthScroll->setBackgroundColor(ui::Color::rgba(0.95, 0.95, 0.95, 0.8));
    // 360 is the 12 entries of monthEntryHeight 30.
    chooseMonthScroll->setContentSize({ 0, 360 });
    for (int i = 0; i < 12; ++i) {
        auto entry = std::make_shared<ui::Button>(ui::Rect(0, monthEntryHeight * i, 95, monthEntryHeight), ui::ButtonType::System);
        // Tags run 0 to 11; aMonthButtonClick adds 1 to get the month.
        entry->setTag(i);
        entry->setTitle(std::to_string(i + 1) + "月");
        entry->setTitleColor(colorWithHexString("666666"));
        entry->titleLabel()->setFont(ui::Font::system(14));
        entry->addTarget(self<VDBalanceViewController>(), &VDBalanceViewController::aMonthButtonClick,
                         ui::ControlEvent::TouchUpInside);
        chooseMonthScroll->addSubview(entry);
    }
    // The list lives inside the analysis cell, so it scrolls with the table and must be brought
    // back to the front after each rebuild of the pie.
    analyseCell->contentView()->addSubview(chooseMonthScroll);
}

double VDBalanceViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0:
        return 81;
    case 3:
        // Matches the height fromNib gives the analysis cell.
        return ui::Screen::main().bounds().width() * 5 / 8 + 151;
    default:
        return 44;
    }
}

std::shared_ptr<ui::TableViewCell> VDBalanceViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return allMoneyCell;
    if (indexPath.section == 3) {
        // The analysis cell is rebuilt every time the table asks for it, so reloadData is how new
        // figures reach the pie.
        buildAnalyseCell();
        return analyseCell;
    }
    auto cell = table.dequeueReusableCell("cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
        cell->textLabel()->setFont(ui::Font::system(16));
        cell->textLabel()->setTextColor(colorWithHexString("333333"));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // The title is set on every call, so a reused cell never keeps the other section's text.
    cell->textLabel()->setText(indexPath.section == 1 ? "收支详情" : "提现（到支付宝或银行卡）");
    return cell;
}

void VDBalanceViewController::buildAnalyseCell()
{
    std::vector<std::string> names;
    std::vector<int64_t> cents;
    for (size_t i = 0; i < dataArr.size(); ++i) {
        const auto& record = *dataArr[i];
        names.push_back(record.platName.value_or(""));
        // A missing platName gives an empty name; a missing or unreadable totalMoney gives 0
        // cents. Only the first legendRows records get a legend label, which shows the server's
        // text as it came.
        cents.push_back(WalletMoney::centsFromServerText(record.totalMoney.value_or("")).value_or(0));
        if (i < VDAnalyseTableViewCell::legendRows)
            analyseCell->labels[i]->setText(record.platName.value_or("") + ":" + record.totalMoney.value_or(""));
    }
    // Without removing the old pie, each reload would stack another PJNView in mainView.
    if (analyseCell->roundView)
        analyseCell->roundView->removeFromSuperview();
    const double w = ui::Screen::main().bounds().width();
    analyseCell->roundView = std::make_shared<PJNView>(ui::Rect(0, -1, w, w * 5 / 8));
    analyseCell->roundView->titleArr = names;
    analyseCell->mainView->addSubview(analyseCell->roundView);
    const std::vector<int> shares = IncomeShares::percentages(cents);
    analyseCell->roundView->showPieWithAccountArray(shares);
    // setCount shows the pie for any records and the no-data label for none; the lines below may
    // override that.
    analyseCell->setCount(std::to_string(dataArr.size()));
    // Platforms that earned nothing this month: their rows, and no pie of nothing.
    const bool noIncome = !dataArr.empty() && std::all_of(shares.begin(), shares.end(), [](int share) { return share == 0; });
    // With no records, or records that all earned something, the label keeps noDataText, which a
    // load, a failure or being offline has set.
    analyseCell->noDataLabel->setText(noIncome ? "该月份暂无收入" : noDataText);
    if (noIncome) {
        analyseCell->mainView->setHidden(true);
        analyseCell->noDataLabel->setHidden(false);
    }
    // The month list stays above the new pie.
    if (chooseMonthScroll)
        analyseCell->contentView()->bringSubviewToFront(chooseMonthScroll.get());
}

void VDBalanceViewController::loadAnalysisAllPlatformIncome()
{
    if (AppDelegate::isOffline()) {
        showAnalysisFailure("网络不给力，请检查后重试");
        return;
    }
    // Clears the text an earlier failure or offline try left, while the new request is out.
    noDataText = "该月份没有数据记录";
    analyseCell->noDataLabel->setText(noDataText);
    // ask() stamps a ticket on the entry for year plus month: "2023" and "12" give the key
    // "202312". operator[] creates the entry the first time that month is asked.
    const Analysis asked { m_year, m_month, m_analysisReads[m_year + m_month].ask() };
    WalletRequest::getWhileShown(
        accountQuery("Platform/IncomeAnalysis", { { "uId", WalletUser::uid() }, { "year", asked.year }, { "month", asked.month } }),
        self<VDBalanceViewController>(),
        [asked](VDBalanceViewController& screen, const fnd::Value& reply) { screen.analysisReplied(asked, reply); },
        [asked](VDBalanceViewController& screen) { screen.analysisFailed(asked); });
}

bool VDBalanceViewController::answers(const Analysis& asked)
{
    // The host has chosen another month meanwhile: this answer is not what the screen shows.
    if (asked.year != m_year || asked.month != m_month)
        return false;
    // The same month asked again later, and that answer already shown: this one may say what
    // held before it (or fail where it did not), and never undoes it.
    return m_analysisReads[asked.year + asked.month].take(asked.ticket) == FreshRead::Verdict::Take;
}

void VDBalanceViewController::analysisReplied(const Analysis& asked, const fnd::Value& reply)
{
    if (!answers(asked))
        return;
    // Cleared first: on success the records replace it, on NothingStored it stays empty and the
    // no-data text shows, and any other error clears it anyway.
    dataArr.clear();
    const std::string code = ReplyEnvelope::errorcode(reply);
    const auto& result = ReplyEnvelope::result(reply);
    if (code == ErrorCode::Ok && result.is_array()) {
        for (const fnd::Value& element : ReplyEnvelope::records(result)) {
            auto record = std::make_shared<VDPlatformIncomeModel>();
            record->setValuesForKeysWithDictionary(element);
            dataArr.push_back(record);
        }
    } else if (code != ErrorCode::NothingStored) {
        outside::ProgressHUD::showFailure("加载失败");
        showAnalysisFailure("加载失败");
        return;
    }
    // The month's own answer: what a try made offline meanwhile said no longer holds.
    noDataText = "该月份没有数据记录";
    analyseCell->noDataLabel->setText(noDataText);
    tableView->reloadData();
}

void VDBalanceViewController::showAnalysisFailure(const std::string& text)
{
    // No figures of another month stay under the month's title.
    dataArr.clear();
    // Kept in noDataText so that buildAnalyseCell, run by the reload, shows this text and not the
    // default.
    noDataText = text;
    analyseCell->noDataLabel->setText(text);
    if (tableView)
        tableView->reloadData();
}

void VDBalanceViewController::analysisFailed(const Analysis& asked)
{
    if (!answers(asked))
        return;
    showAnalysisFailure("加载失败");
    // The failure toast follows 0.6 seconds after the label changes.
    fnd::RunLoop::main().after(0.6, [] { outside::ProgressHUD::showFailure("加载失败"); });
}

void VDBalanceViewController::chooseMonthButtonClick(ui::Control& sender)
{
    // The button's selected state means the list is open.
    sender.setSelected(!sender.isSelected());
    const ui::Rect frame = chooseMonthScroll->frame();
    // Whole entries only: the last one shown is never cut by the screen's edge; the rest scroll.
    const double room = ui::Screen::main().bounds().height() - 313 + tableView->contentOffset().y;
    // With a screen 667 high and no scrolling, room is 354, floor(354 / 30) is 11, so the list
    // opens 330 high. A negative room gives 0; a large one stops at all 12 entries (360).
    const double height = sender.isSelected() ? std::clamp(std::floor(room / monthEntryHeight), 0.0, 12.0) * monthEntryHeight : 0;
    auto list = chooseMonthScroll;
    // The closure holds its own copies of the list and the frame, not the controller, and changes
    // only the height.
    ui::View::animate(monthListAnimation, [list, frame, height] {
        list->setFrame({ frame.x(), frame.y(), frame.width(), height });
    });
}

void VDBalanceViewController::aMonthButtonClick(ui::Control& sender)
{
    // Tag 0 gives "01".
    m_month = twoDigits(sender.tag() + 1);
    m_year = m_currentYear;
    analyseCell->monthButton->setTitle(m_month + "月");
    analyseCell->yearButton->setTitle(m_year + "年");
    // The month shown is the one whose figures show: the last month's go at once.
    dataArr.clear();
    loadAnalysisAllPlatformIncome();
    // Reloads at once, so the old month's pie and legend go before the reply comes.
    tableView->reloadData();
    // The list closes over 0.2 seconds, and the month button is deselected only when the animation
    // ends.
    closeMonthList();
}

void VDBalanceViewController::closeMonthList()
{
    const ui::Rect frame = chooseMonthScroll->frame();
    auto list = chooseMonthScroll;
    auto button = analyseCell->monthButton;
    ui::View::animate(
        monthListAnimation, [list, frame] { list->setFrame({ frame.x(), frame.y(), frame.width(), 0 }); },
        [button](bool) { button->setSelected(false); });
}

void VDBalanceViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // Tapping any row first closes an open month list.
    if (analyseCell->monthButton->isSelected())
        closeMonthList();
    auto navigation = navigationController();
    // Without a navigation controller nothing is pushed.
    if (!navigation)
        return;
    if (indexPath.section == 1) {
        table.deselectRowAtIndexPath(indexPath, true);
        navigation->pushViewController(std::make_shared<VDIncomeDetailViewController>(), true);
    } else if (indexPath.section == 2) {
        table.deselectRowAtIndexPath(indexPath, true);
        auto form = std::make_shared<VDTakeMoneyViewController>();
        // The withdrawal form gets the same balance text this screen was given.
        form->wallet = wallet;
        navigation->pushViewController(form, true);
    }
}
