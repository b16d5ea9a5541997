#pragma once

#include "platforms/PlatformList.h"
#include "platforms/VDPlatformModel.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The nested-scroll hand-off between the home table and the lists of its pager, and the tap on a
// platform row. All three are posted without an object; "goTop" and "leaveTop" carry
// {"canScroll": "1"}, "didSelectedRow" {"tag": list index, "row": row number}, both as text.
namespace NHTabNotification {
inline constexpr const char* goTop = "goTop";
inline constexpr const char* leaveTop = "leaveTop";
inline constexpr const char* didSelectedRow = "didSelectedRow";
}

// What one page of the pager shows.
struct NHTabConfig {
    std::string title;
    std::string view;   // the page's class: "PicAndTextIntroduceView", "ItemDetailView", "CommentView"
    std::shared_ptr<PlatformList> data;   // the creator's list; refilling it and reloading shows it
    int position = 0;
};

// A page of the pager: a list that may scroll only while the home table is pinned at the top
// ("goTop"), and that gives the scroll back ("leaveTop") when pulled down past its top.
class NHTabItemBaseView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    const char* className() const override { return "NHTabItemBaseView"; }

    void renderUIWithInfo(const NHTabConfig& config);
    void acceptMsg(const fnd::Notification& note);

    int numberOfRows(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override { return nullptr; }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    bool canScroll = false;
    std::shared_ptr<ui::TableView> tableView;
    NHTabConfig info;

private:
    fnd::NotificationCenter::Token m_goTopObserver;
};
