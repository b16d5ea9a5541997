/*
 * The home screen. On load it may show the launch splash and stores the sign-in flag and app
 * version. On its first appearance it asks for banners and platforms, and only once both replies
 * are in does bothRepliesIn build the table; later passes just reload it. Platform records are
 * sorted by type into three lists that the tab pages show. Banners are built only around the page
 * in view and advanced by a repeating timer. The table and the tab pages share vertical scrolling
 * through notifications, and FreshRead tickets keep stale replies from overwriting the platform
 * lists or the user record.
 */
#include "platforms/VDMainViewController.h"

#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "common/LaunchSplash.h"
#include "common/VDAdvertismentViewController.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDPlatformInfoViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

constexpr int adScrollViewTag = 22;

// Gives an empty string when nobody is signed in or the user has no uid.
std::string userId()
{
    auto user = AppDelegate::shared()->userModel;
    return user && user->uid ? *user->uid : "";
}

// The signed-in user's record as the server last told it.
FreshRead& userRecordRead()
{
    // A function-local static, so every call and every screen share one read, and a ticket from
    // one call can be judged against later asks.
    static FreshRead read(ServerData::User);
    return read;
}

}

VDMainViewController::~VDMainViewController()
{
    // The timers are stopped so they cannot fire for a screen being destroyed.
    if (m_timer)
        m_timer->invalidate();
    if (timer1)
        timer1->invalidate();
    if (head)
        head->free();
}

void VDMainViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    // The bar shows the app's name; the tab keeps its own title.
    navigationItem()->setTitle("Vardly");
    setNavLeftBar(nullptr);
    // Each list exists before any request, so cellForRow and didSelectedRow can dereference the
    // lists without a null check.
    for (auto& list : platformDataArr)
        list = std::make_shared<PlatformList>();

    const std::string version = fnd::Bundle::main().shortVersionString();
    auto& defaults = fnd::UserDefaults::standard();
    auto window = AppDelegate::shared()->window;
    // The splash shows only when the user is already signed in and the stored version equals this
    // build's, meaning this version has run before.
    if (defaults.stringForKey(VDDefaultsKey::isLogin) == "1" && defaults.stringForKey(VDDefaultsKey::isNewDownlod) == version
        && window) {
        LaunchSplash::show(*window, self<VDMainViewController>(), &VDMainViewController::launchTimeRun,
                           &VDMainViewController::passButtonClick, "", animationImg, progressView, passButton, timer1);
    } else {
        // A fresh login or registration becomes a remembered sign-in here.
        defaults.setObject("1", VDDefaultsKey::isLogin);
        defaults.synchronize();
    }
    // The version is stored only after the check, so the next launch of the same build counts as a
    // repeat launch.
    defaults.setObject(version, VDDefaultsKey::isNewDownlod);
}

void VDMainViewController::launchTimeRun()
{
    LaunchSplash::tick(timer1, progressView, passButton, animationImg);
}

void VDMainViewController::passButtonClick(ui::Control&)
{
    LaunchSplash::skip(timer1, progressView, passButton, animationImg);
}

void VDMainViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    // While offline, only the no-network view with its retry is shown and nothing is requested.
    if (AppDelegate::isOffline()) {
        showNoNetworkView(&VDMainViewController::reloadDataButtonClick);
        return;
    }
    // Once the table exists, only an isNeedReload of "1" reloads the platforms, and the flag is
    // reset; banners are not asked for again.
    if (m_tableView) {
        if (isNeedReload == "1") {
            loadPlatformData();
            isNeedReload = "0";
        }
        return;
    }
    // This HUD is hidden in bothRepliesIn or in the failure handlers.
    outside::ProgressHUD::showHUDAddedTo(view(), true);
    loadAdvertisementData();
    loadPlatformData();
}

void VDMainViewController::viewDidAppear(bool animated)
{
    XXBasicViewController::viewDidAppear(animated);
    // Runs on every appearance, not only the first.
    refreshUserRecord();
}

void VDMainViewController::refreshUserRecord()
{
    if (AppDelegate::isOffline() || !AppDelegate::shared()->userModel)
        return;
    // The id asked for is captured so the reply can be matched against whoever is signed in when
    // it arrives.
    const std::string asked = userId();
    std::string path = accountQuery("user/getUserInfo", { { "uId", asked }, { "vision", fnd::Bundle::main().shortVersionString() } });
    // The ticket is taken before the request goes out, so any ask made later makes this reply
    // stale.
    const auto ticket = userRecordRead().ask();
    KelHttpRequest::get(path, fnd::Value(), [asked, ticket](const fnd::Value& reply) {
        // A record asked before an accepted change to the user (a first binding, a new
        // nickname) would write the state before it back; the next appearance asks again.
        if (userRecordRead().take(ticket) != FreshRead::Verdict::Take)
            return;
        const fnd::Value& result = ReplyEnvelope::result(reply);
        if (!ReplyEnvelope::isOk(reply) || !result.is_object())
            return;
        // Only a record naming a user replaces ours: a null or structured "uid" would clear the
        // signed-in user's id.
        const auto uid = result.find("uid");
        // The uid must be a string or a number whose described text has at least two characters.
        if (uid == result.end() || !(uid->is_string() || uid->is_number()) || accountTextLength(fnd::describe(*uid)) < 2)
            return;
        // And only the record of the user asked for, who must still be the one signed in: a
        // record of anyone else would send every later request as that user.
        auto user = AppDelegate::shared()->userModel;
        // If refreshFrom rejects the record, nothing is archived.
        if (!user || user->uid != asked || !user->refreshFrom(result))
            return;
        // Stored so the refreshed record survives a restart.
        user->archiveToUserDefaults();
    }, {});
}

// --- requests ---

void VDMainViewController::loadAdvertisementData()
{
    // The request holds the screen weakly, so a reply after the screen is gone does nothing.
    std::weak_ptr<VDMainViewController> weak = self<VDMainViewController>();
    KelHttpRequest::getList(
        "platform/getBanner", recordsShape(),
        [weak](std::shared_ptr<const fnd::ListReply> reply) {
            if (auto screen = weak.lock())
                screen->advertisementReplied(reply);
        },
        [weak](const http::Error&) {
            if (auto screen = weak.lock())
                screen->advertisementFailed();
        });
}

void VDMainViewController::advertisementReplied(const std::shared_ptr<const fnd::ListReply>& kept)
{
    // An envelope that is not OK takes the same path as a network failure.
    if (!ReplyEnvelope::isOk(kept->envelope())) {
        advertisementFailed();
        return;
    }
    // A "result" that is not a list counts as no banners, so the screen is still built. The
    // records stay in the reply; a banner is read when its page is built or tapped.
    adReply = kept;
    // Either reply may come first: the banner is built now only if the table exists (otherwise
    // initUI builds it), and whichever reply is second calls bothRepliesIn.
    isAdHaveData = true;
    if (m_tableView)
        buildBanner();
    if (isPlatformHaveData)
        bothRepliesIn();
}

void VDMainViewController::advertisementFailed()
{
    std::weak_ptr<VDMainViewController> weak = self<VDMainViewController>();
    // The work is posted to the main run loop, and the weak handle is checked again when it runs.
    fnd::RunLoop::main().post([weak] {
        auto screen = weak.lock();
        if (!screen)
            return;
        outside::ProgressHUD::hideHUDForView(*screen->view(), true);
        outside::ProgressHUD::showFailure("加载失败");
    });
}

void VDMainViewController::loadPlatformData()
{
    if (AppDelegate::isOffline()) {
        showNoNetworkView(&VDMainViewController::reloadDataButtonClick);
        // A pull that started before the network went must still end.
        if (head)
            head->endRefreshing();
        return;
    }
    std::weak_ptr<VDMainViewController> weak = self<VDMainViewController>();
    // Taking the ticket before the request lets platformReplied recognise a reply that an accepted
    // application has made stale.
    const auto ticket = m_platformsRead.ask();
    KelHttpRequest::getList(
        accountQuery("platform/getPlatform", { { "uid", userId() } }), fnd::Value(), recordsShape(),
        [weak, ticket](std::shared_ptr<const fnd::ListReply> reply) {
            if (auto screen = weak.lock())
                screen->platformReplied(ticket, reply);
        },
        [weak](const http::Error&) {
            if (auto screen = weak.lock())
                screen->platformFailed();
        });
}

void VDMainViewController::platformReplied(const FreshRead::Ticket& ticket, const std::shared_ptr<const fnd::ListReply>& kept)
{
    // Asked before an application was accepted, its states may be the ones before it.
    if (!m_platformsRead.shows(ticket, [this] { loadPlatformData(); }))
        return;
    const fnd::Value& reply = kept->envelope();
    // A pull to refresh ends on every accepted reply, good or bad.
    if (head)
        head->endRefreshing();
    if (!ReplyEnvelope::isOk(reply)) {
        outside::ProgressHUD::hideHUDForView(*view(), true);
        KelTools::showMessageInBottom("数据加载失败，请重试！");
        return;
    }
    // A missing "perfected" becomes the text "(null)", which is passed on to the platform detail
    // screen.
    perfected = reply.is_object() && reply.contains("perfected") ? fnd::describe(reply["perfected"]) : "(null)";
    for (auto& list : platformDataArr)
        list->clear();
    // The lists keep the records; a row's model is made when the row is first shown. Only the
    // type is read now, as the model would read it, to put each record in its list: a plain
    // text as it is, anything else parsed and set as the model sets it. Each list is given its
    // room once its records are counted, rather than grown (and moved) as they come.
    std::vector<uint8_t> listOf(kept->size());
    // Two passes. The first finds each record's list and counts the lists; the second appends the
    // records in reply order. For lists 0, 2, 0, 1, 0 the counts are {3, 1, 1}, and list 0 gets
    // records 0, 2 and 4 in that order.
    std::array<size_t, 3> counts {};
    for (size_t i = 0; i < kept->size(); ++i) {
        bool plain = false;
        const std::string_view text = kept->plainSortText(i, plain);
        int list = 0;
        if (plain) {
            list = VDPlatformModel::listIndexForType(text);
        } else {
            VDPlatformModel typeOnly;
            // When the sort value is discarded, no type is set and listIndexForType reads the
            // model's default type.
            if (const fnd::Value type = kept->sortValue(i); !type.is_discarded())
                typeOnly.setValueForKey(type, "type");
            list = VDPlatformModel::listIndexForType(typeOnly.type);
        }
        listOf[i] = static_cast<uint8_t>(list);
        ++counts[static_cast<size_t>(list)];
    }
    for (size_t list = 0; list < platformDataArr.size(); ++list)
        platformDataArr[list]->reserve(counts[list]);
    for (size_t i = 0; i < kept->size(); ++i)
        platformDataArr[listOf[i]]->pushRecord(kept, i);
    isPlatformHaveData = true;
    if (!isAdHaveData)
        return;
    // bothRepliesIn is posted, so it runs after this handler returns.
    std::weak_ptr<VDMainViewController> weak = self<VDMainViewController>();
    fnd::RunLoop::main().post([weak] {
        if (auto screen = weak.lock())
            screen->bothRepliesIn();
    });
}

void VDMainViewController::platformFailed()
{
    if (head)
        head->endRefreshing();
    outside::ProgressHUD::hideHUDForView(*view(), true);
    // Hides this view's HUD and dismisses the shared one as well.
    outside::ProgressHUD::dismiss();
    // Without a table yet the host would look at an empty screen: say why.
    if (!m_tableView)
        outside::ProgressHUD::showFailure("加载失败");
}

void VDMainViewController::bothRepliesIn()
{
    outside::ProgressHUD::hideHUDForView(*view(), true);
    // The first complete pair of replies builds the screen; every later one reloads the table.
    if (!m_tableView)
        initUI();
    else
        m_tableView->reloadData();
}

void VDMainViewController::reloadDataButtonClick(ui::Control&)
{
    // A retry while still offline does nothing and leaves the no-network view up.
    if (AppDelegate::isOffline())
        return;
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
    loadAdvertisementData();
    loadPlatformData();
}

// --- the screen ---

void VDMainViewController::initUI()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Rect frame = view()->frame();
    auto me = self<VDMainViewController>();

    // The table starts at y 64 and is 113 shorter than the view, leaving 49 points below it.
    m_tableView = std::make_shared<NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView>(
        ui::Rect(0, 64, frame.width(), frame.height() - 113), ui::TableViewStyle::Plain);
    m_tableView->setAccessibilityIdentifier("tableView");
    m_tableView->setBackgroundColor(ui::Color::clear());
    m_tableView->showsVerticalScrollIndicator = false;
    m_tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    m_tableView->dataSource = me;
    m_tableView->delegate = me;
    view()->addSubview(m_tableView);

    // Banners keep a 320:150 shape, so at width 375 they are about 175.8 tall.
    m_adScrollView = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, screen.width(), screen.width() * 150 / 320));
    m_adScrollView->setAccessibilityIdentifier("adScrollView");
    m_adScrollView->pagingEnabled = true;
    m_adScrollView->showsHorizontalScrollIndicator = false;
    m_adScrollView->setTag(adScrollViewTag);
    m_adScrollView->delegate = me;
    m_adScrollView->setClipsToBounds(false);

    // The page control is placed in table coordinates, at y = width / 2 - 50 (137.5 at width 375),
    // which is inside the banner's height.
    pageControl = std::make_shared<ui::PageControl>(ui::Rect(20, screen.width() / 2 - 50, screen.width() - 40, 30));
    pageControl->setAccessibilityIdentifier("pageControl");
    pageControl->setBackgroundColor(ui::Color::clear());
    pageControl->currentPageIndicatorTintColor = colorWithHexString("f14b83");
    pageControl->pageIndicatorTintColor = ui::Color::white();
    pageControl->setUserInteractionEnabled(false);

    // buildBanner uses m_adScrollView, pageControl and m_tableView, so it must run after all three
    // exist.
    buildBanner();
    m_tableView->addSubview(pageControl);
    startTimer();

    std::weak_ptr<VDMainViewController> weak = me;
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The observer tokens are kept in members, and the weak handle makes a notification after the
    // screen is gone do nothing.
    leaveTopObserver = center.addObserver(NHTabNotification::leaveTop, [weak](const fnd::Notification& note) {
        if (auto screen = weak.lock())
            screen->acceptMsg(note);
    });
    didSelectedRowObserver = center.addObserver(NHTabNotification::didSelectedRow, [weak](const fnd::Notification& note) {
        if (auto screen = weak.lock())
            screen->didSelectedRow(note);
    });

    // The pull-down header drives refreshViewBeginRefreshing.
    head = outside::RefreshHeader::header();
    head->setScrollView(m_tableView);
    head->delegate = me;
}

// The banner strip from adReply's records, the dots to match. The strip is as wide as all banners, but
// only the pages near the one in view have image views (see showBannerPages).
void VDMainViewController::buildBanner()
{
    const double width = ui::Screen::main().bounds().width();
    const double height = width * 150 / 320;
    // Every page view is dropped here; showBannerPages then rebuilds the pages near the current
    // one.
    for (auto& imageView : adImageArr)
        imageView->removeFromSuperview();
    adImageArr.clear();
    m_adScrollView->setContentSize({ width * static_cast<double>(bannerCount()), height });
    // When fewer banners leave the offset past the new strip's end, the strip returns to the first
    // page.
    if (m_adScrollView->contentOffset().x > 0 && m_adScrollView->contentOffset().x >= m_adScrollView->contentSize().width)
        m_adScrollView->setContentOffset({ 0, 0 });
    showBannerPages();
    // The strip is the table's header, so it scrolls with the table.
    m_tableView->setTableHeaderView(m_adScrollView);
    pageControl->setNumberOfPages(static_cast<int>(bannerCount()));
}

// Image views for the pages within a few swipes of the one in view (a usual carousel is built
// whole, its pictures fetched at once); the others are let go. A reply of a hundred thousand
// banners so costs seventeen views and pictures, not a hundred thousand.
void VDMainViewController::showBannerPages()
{
    if (!m_adScrollView || bannerCount() == 0) {
        for (auto& imageView : adImageArr)
            imageView->removeFromSuperview();
        adImageArr.clear();
        return;
    }
    const double width = ui::Screen::main().bounds().width();
    const double height = width * 150 / 320;
    const auto last = bannerCount() - 1;
    // The page in view comes from the offset and is clamped to 0..last, so an overscroll cannot
    // name a page outside the strip.
    const auto page = std::min(last, static_cast<size_t>(std::max(0.0, m_adScrollView->contentOffset().x / width)));
    constexpr size_t reach = 8;
    // With page 20 and a reach of 8, pages 12 to 28 get views (17 in all); with page 3, pages 0 to
    // 11 do.
    const size_t first = page > reach ? page - reach : 0;
    const size_t end = std::min(last, page + reach);
    std::erase_if(adImageArr, [&](const std::shared_ptr<ui::ImageView>& imageView) {
        // Tags are the page index plus one, set where each view is made.
        const auto index = static_cast<size_t>(imageView->tag() - 1);
        if (index >= first && index <= end)
            return false;
        // A pending picture load for a dropped view is cancelled before the view goes.
        outside::ImageLoader::shared().cancel(*imageView);
        imageView->removeFromSuperview();
        return true;
    });
    std::weak_ptr<VDMainViewController> weak = self<VDMainViewController>();
    for (size_t i = first; i <= end; ++i) {
        // Pages that already have a view are skipped, so scrolling inside the window creates
        // nothing new.
        const bool shown = std::any_of(adImageArr.begin(), adImageArr.end(),
                                       [i](const auto& imageView) { return static_cast<size_t>(imageView->tag() - 1) == i; });
        if (shown)
            continue;
        auto imageView = std::make_shared<ui::ImageView>(ui::Rect(static_cast<double>(i) * width, 0, width, height));
        // The "banner" image shows until the picture loads. banner(i) builds a fresh model from
        // the kept record on each call.
        outside::ImageLoader::shared().setImage(imageView, banner(i).imageUrl.value_or(""), ui::Image::named("banner"));
        imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
        imageView->setClipsToBounds(true);
        imageView->setUserInteractionEnabled(true);
        imageView->setTag(static_cast<int>(i) + 1);
        imageView->setAccessibilityIdentifier("banner" + std::to_string(i));
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        // The tap target is held weakly, like the other callbacks.
        tap->addTarget(weak, &VDMainViewController::tapGesture);
        imageView->addGestureRecognizer(tap);
        m_adScrollView->addSubview(imageView);
        adImageArr.push_back(imageView);
    }
}

double VDMainViewController::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    // Every row is the view's height less 109 points.
    return view()->frame().height() - 49 - 60;
}

std::shared_ptr<ui::TableViewCell> VDMainViewController::cellForRow(ui::TableView&, const ui::IndexPath&)
{
    // A new cell and a new tab view are made on every call, and m_tabView keeps the newest.
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    const std::array<const char*, 3> titles { "手机", "电脑", "游戏" };
    const std::array<const char*, 3> classes { "PicAndTextIntroduceView", "ItemDetailView", "CommentView" };
    std::vector<NHTabConfig> configs;
    // Tab i gets list i and tag i; didSelectedRow reads that tag back from the notification.
    for (size_t i = 0; i < 3; ++i)
        configs.push_back({ titles[i], classes[i], platformDataArr[i], static_cast<int>(i) });
    m_tabView = NHTabView::make(configs);
    cell->contentView()->addSubview(m_tabView);
    return cell;
}

// --- banner carousel ---

void VDMainViewController::startTimer()
{
    // The old timer is stopped first, so a restart never leaves two timers running.
    if (m_timer)
        m_timer->invalidate();
    // The timer holds the screen weakly and stops once it is gone.
    std::weak_ptr<VDMainViewController> weak = self<VDMainViewController>();
    // Repeats every bannerInterval.
    m_timer = fnd::Timer::scheduled(bannerInterval, true, [weak](fnd::Timer& timer) {
        if (auto screen = weak.lock())
            screen->timerRun();
        else
            timer.invalidate();
    });
}

void VDMainViewController::timerRun()
{
    const double width = ui::Screen::main().bounds().width();
    const double x = m_adScrollView->contentOffset().x;
    const double contentWidth = m_adScrollView->contentSize().width;
    // With no banners the content width is 0 and nothing moves.
    if (contentWidth <= 0)
        return;
    const int page = static_cast<int>(x / width);
    // The last page jumps back to the first without animation; any other page animates to the
    // next. With three 375-point banners the content is 1125 wide, so at x 750 the strip jumps
    // back to 0.
    if (x >= contentWidth - width)
        m_adScrollView->setContentOffset({ 0, 0 }, false);
    else
        m_adScrollView->setContentOffset({ (page + 1) * width, 0 }, true);
}

VDAdvertisementModel VDMainViewController::banner(size_t index) const
{
    VDAdvertisementModel model;
    // The model is rebuilt from the kept record on each call and is not cached.
    model.setValuesForKeysWithDictionary(adReply->record(index));
    return model;
}

void VDMainViewController::tapGesture(ui::GestureRecognizer&)
{
    const double width = ui::Screen::main().bounds().width();
    // The banner opened is the page in view, worked out from the offset rather than from the view
    // that was tapped.
    const auto index = static_cast<size_t>(std::max(0.0, m_adScrollView->contentOffset().x / width));
    if (index >= bannerCount())
        return;
    auto page = std::make_shared<VDAdvertismentViewController>();
    page->jumpUrl = banner(index).jumpUrl.value_or("");
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

void VDMainViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView)
{
    // While the banner is being dragged, the table's own scrolling is switched off, and it is
    // switched back on when the drag ends.
    if (&scrollView == m_adScrollView.get())
        m_tableView->setScrollEnabled(false);
}

void VDMainViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool)
{
    if (&scrollView == m_adScrollView.get())
        m_tableView->setScrollEnabled(true);
}

void VDMainViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    if (&scrollView != m_adScrollView.get())
        return;
    // Restarting the timer gives a full interval after a manual swipe before the strip moves on.
    startTimer();
    pageControl->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / ui::Screen::main().bounds().width()));
}

void VDMainViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (&scrollView == m_adScrollView.get()) {
        // Every scroll step refreshes which pages have views.
        showBannerPages();
        if (pageControl)
            pageControl->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / ui::Screen::main().bounds().width()));
        return;
    }
    // Any other scroll view reaching this point is handled as the home table.
    scrollHomeTable(scrollView);
}

// --- nested scroll, the home side ---

double VDMainViewController::pinningOffset()
{
    // The table's pinned offset is section 0's top, less 60, plus 64.
    return m_tableView->rectForSection(0).origin.y - 60 + 64;
}

void VDMainViewController::scrollHomeTable(ui::ScrollView& table)
{
    if (!m_tableView)
        return;
    const double pin = pinningOffset();
    // The previous state is kept so notifications go out only when the pinned state changes.
    m_isTopIsCanNotMoveTabViewPre = m_isTopIsCanNotMoveTabView;
    // Past the pin, the table is held at the pin.
    if (table.contentOffset().y >= pin) {
        table.setContentOffset({ 0, pin });
        m_isTopIsCanNotMoveTabView = true;
    } else {
        m_isTopIsCanNotMoveTabView = false;
    }
    if (m_isTopIsCanNotMoveTabView == m_isTopIsCanNotMoveTabViewPre)
        return;
    if (m_isTopIsCanNotMoveTabView) {
        // On becoming pinned, the screen tells the pages they may scroll ("canScroll" "1") and
        // gives up scrolling itself.
        fnd::NotificationCenter::defaultCenter().post(NHTabNotification::goTop, {}, fnd::Value { { "canScroll", "1" } });
        m_canScroll = false;
    } else if (!m_canScroll) {
        // A page list holds the scroll: stay pinned (this runs the handler again, which posts
        // "goTop" once more so a freshly built pager's lists may scroll).
        table.setContentOffset({ 0, pin });
    }
}

void VDMainViewController::acceptMsg(const fnd::Notification& note)
{
    // A "leaveTop" carrying "canScroll" "1" hands scrolling back to the table.
    if (fnd::describeMember(note.userInfo, "canScroll") == "1")
        m_canScroll = true;
}

void VDMainViewController::didSelectedRow(const fnd::Notification& note)
{
    const std::string tag = fnd::describeMember(note.userInfo, "tag");
    const std::string row = fnd::describeMember(note.userInfo, "row");
    // The numbers are read from the leading digits of the texts. Both the list and the row are
    // range-checked before indexing, so an out-of-range notification opens nothing.
    const int64_t list = fnd::DecimalNumber::leading(tag).integerValue();
    const int64_t index = fnd::DecimalNumber::leading(row).integerValue();
    if (list < 0 || list >= static_cast<int64_t>(platformDataArr.size()))
        return;
    const auto& platforms = *platformDataArr[static_cast<size_t>(list)];
    if (index < 0 || index >= static_cast<int64_t>(platforms.size()))
        return;
    const auto& platform = platforms[static_cast<size_t>(index)];
    auto detail = std::make_shared<VDPlatformInfoViewController>();
    detail->platformID = platform->platformId.value_or("");
    // A missing state is passed on as "(null)".
    detail->state = platform->state.value_or("(null)");
    detail->perfected = perfected;
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void VDMainViewController::refreshViewBeginRefreshing(outside::RefreshControl& control)
{
    // Only this screen's own header triggers a reload.
    if (&control == head.get())
        loadPlatformData();
}
