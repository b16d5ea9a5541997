#pragma once

#include "common/FreshRead.h"
#include "common/TOVCurveProgressView.h"
#include "common/XXBasicViewController.h"
#include "platforms/NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView.h"
#include "platforms/NHTabView.h"
#include "platforms/VDAdvertisementModel.h"

#include "platform/foundation/ListReply.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/http/HttpClient.h"
#include "platform/outside/RefreshHeader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The home tab: a banner carousel over a pager of three platform lists (mobile, PC, games), in
// one table whose vertical scroll is handed to the lists and back. Opens a platform's detail and
// a banner's page.
class VDMainViewController : public XXBasicViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public outside::RefreshDelegate {
public:
    static constexpr double bannerInterval = 5;

    const char* className() const override { return "VDMainViewController"; }
    ~VDMainViewController() override;

    // "1" makes the next appearance reload the platforms (set after an accepted application).
    std::string isNeedReload;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    int numberOfRows(ui::TableView&, int) override { return 1; }
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void refreshViewBeginRefreshing(outside::RefreshControl& control) override;

    // What tests and the other screens read.
    const std::shared_ptr<NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<NHTabView>& tabView() const { return m_tabView; }
    const std::shared_ptr<ui::ScrollView>& adScrollView() const { return m_adScrollView; }
    bool canScroll() const { return m_canScroll; }
    bool isTopIsCanNotMoveTabView() const { return m_isTopIsCanNotMoveTabView; }
    const std::shared_ptr<fnd::Timer>& timer() const { return m_timer; }
    // The offset at which the table pins and the pager fills it.
    double pinningOffset();

private:
    std::shared_ptr<ui::ScrollView> m_adScrollView;
    std::shared_ptr<ui::PageControl> pageControl;
    std::shared_ptr<NHTabView> m_tabView;
    std::shared_ptr<fnd::Timer> m_timer;
    std::shared_ptr<const fnd::ListReply> adReply;   // its records are the banners
    std::array<std::shared_ptr<PlatformList>, 3> platformDataArr;
    std::string perfected;
    std::vector<std::shared_ptr<ui::ImageView>> adImageArr;   // the banner pages that can show
    bool isAdHaveData = false;
    bool isPlatformHaveData = false;
    std::shared_ptr<outside::RefreshHeader> head;
    std::shared_ptr<ui::Button> passButton;
    std::shared_ptr<fnd::Timer> timer1;
    std::shared_ptr<ui::ImageView> animationImg;
    std::shared_ptr<TOVCurveProgressView> progressView;
    bool m_isTopIsCanNotMoveTabView = false;
    bool m_isTopIsCanNotMoveTabViewPre = false;
    bool m_canScroll = false;
    std::shared_ptr<NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView> m_tableView;
    fnd::NotificationCenter::Token leaveTopObserver;
    fnd::NotificationCenter::Token didSelectedRowObserver;

    void loadAdvertisementData();
    void loadPlatformData();
    // The shape of both replies: records in "result", sorted into lists by their "type".
    static http::ListShape recordsShape() { return { "result", "type" }; }
    void advertisementReplied(const std::shared_ptr<const fnd::ListReply>& reply);
    size_t bannerCount() const { return adReply ? adReply->size() : 0; }
    // The banner at `index` (< bannerCount()).
    VDAdvertisementModel banner(size_t index) const;
    void advertisementFailed();
    void platformReplied(const FreshRead::Ticket& ticket, const std::shared_ptr<const fnd::ListReply>& reply);
    FreshRead m_platformsRead { ServerData::Platforms };
    void platformFailed();
    void bothRepliesIn();
    void refreshUserRecord();
    void initUI();
    void buildBanner();
    void showBannerPages();
    void startTimer();
    void timerRun();
    void tapGesture(ui::GestureRecognizer& recognizer);
    void acceptMsg(const fnd::Notification& note);
    void didSelectedRow(const fnd::Notification& note);
    void reloadDataButtonClick(ui::Control&);
    void launchTimeRun();
    void passButtonClick(ui::Control&);
    void scrollHomeTable(ui::ScrollView& table);
};
