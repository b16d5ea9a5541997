#pragma once

#include "common/FreshRead.h"
#include "common/XXBasicViewController.h"
#include "platforms/VDPlatformIncomeModel.h"
#include "wallet/VDAnalyseTableViewCell.h"
#include "wallet/VDThreeLinesTableViewCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// "我的余额": the balance, the way to the income detail and to withdrawal, and one month's
// income per platform as a pie.
class VDBalanceViewController : public XXBasicViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    static constexpr double monthListAnimation = 0.2;
    static constexpr double monthEntryHeight = 30;

    const char* className() const override { return "VDBalanceViewController"; }

    // The balance text handed over by the personal centre.
    std::string wallet;

    void viewDidLoad() override;

    int numberOfSections(ui::TableView&) override { return 4; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView&, int) override { return 10; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The month asked for ("01" to "12") and its year.
    const std::string& month() const { return m_month; }
    const std::string& year() const { return m_year; }
    const std::vector<std::shared_ptr<VDPlatformIncomeModel>>& records() const { return dataArr; }

    // The month before the one of `secondsSince1970` on the device, with its year: January
    // gives December of the year before.
    static std::pair<std::string, std::string> previousMonth(double secondsSince1970);

private:
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<VDThreeLinesTableViewCell> allMoneyCell;
    std::shared_ptr<VDAnalyseTableViewCell> analyseCell;
    std::shared_ptr<ui::ScrollView> chooseMonthScroll;
    std::vector<std::shared_ptr<VDPlatformIncomeModel>> dataArr;
    std::string m_month;
    std::string m_year;
    std::string m_currentYear;
    // What the analysis says when it has no figures to show: no records, no network, a failure.
    std::string noDataText = "该月份没有数据记录";
    // Each month's figures, read on their own ("yyyyMM"): a month asked for again makes the
    // answer to the earlier request older than the one to the later, whatever order they come
    // in; what another month said meanwhile makes no answer older.
    std::map<std::string, FreshRead> m_analysisReads;

    void creatUI();
    void loadAnalysisAllPlatformIncome();
    // The query of `year` and `month` that went out with `ticket`.
    struct Analysis {
        std::string year;
        std::string month;
        FreshRead::Ticket ticket;
    };
    // Whether the answer to `asked` is the one to show: of the month shown, and no older than
    // one already shown.
    bool answers(const Analysis& asked);
    void analysisReplied(const Analysis& asked, const fnd::Value& reply);
    void analysisFailed(const Analysis& asked);
    void showAnalysisFailure(const std::string& text);
    void chooseMonthButtonClick(ui::Control& sender);
    void aMonthButtonClick(ui::Control& sender);
    void closeMonthList();
    void buildAnalyseCell();
};
