#pragma once

#include "common/PagedList.h"
#include "common/PagedTable.h"
#include "common/XXBasicViewController.h"
#include "personal/VDNewsModel.h"

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The host's messages, page by page: pull down to reload, pull up for more, swipe a message
// away to delete it, tap one to read it.
class VDMessageViewController : public XXBasicViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public outside::RefreshDelegate,
                                public PagedTable {
public:
    const char* className() const override { return "VDMessageViewController"; }

    static constexpr const char* emptyText = "您现在还没有可读消息哦~";
    static constexpr const char* failureText = "加载失败";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::vector<std::shared_ptr<VDNewsModel>>& messages() const { return dataArr.items(); }

    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    bool canEditRow(ui::TableView&, const ui::IndexPath&) override;
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int) override;
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

    void refreshViewBeginRefreshing(outside::RefreshControl& control) override;

private:
    // The messages in list order, with the page numbers and the server's total. "10008" to a
    // pull-down keeps the messages shown.
    PagedList<std::shared_ptr<VDNewsModel>> dataArr { { .keepRowsOnNothingStored = true, .alteredBy = ServerData::Messages } };

    // The messages the host opened here. Opened is read: a list asked before the opening (or
    // answered before the server heard of it) does not make one unread again.
    std::set<std::string> m_opened;
    // The messages whose deletion is out. Such a message leaves the list at once and stays out
    // of sight in pages that come meanwhile, so it can not be deleted twice; the server refusing
    // brings it back where it stands among the rows then.
    std::map<std::string, PagedList<std::shared_ptr<VDNewsModel>>::Hold> m_deleting;

    using Request = PagedList<std::shared_ptr<VDNewsModel>>::Request;
    void loadNewsData(Request request);
    void pageReplied(Request request, const fnd::Value& reply, bool failed);
    void creatTableView();
    void reloadDataButtonClick(ui::Control&);
    void markRead(const std::shared_ptr<VDNewsModel>& news);
    void requestForDeleteANewsWithANews(const std::shared_ptr<VDNewsModel>& news);
    void deleteReplied(const std::string& identifier, const fnd::Value& reply);
    void deleteRefused(const std::string& identifier);
};
