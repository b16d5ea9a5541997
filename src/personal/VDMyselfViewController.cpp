/*
 * Builds the personal centre as a grouped table. Its top inset holds a header with a background
 * picture, an avatar button, the nickname and the phone number. Below the header come a message
 * row, a balance row and grid rows of entry buttons. viewDidLoad builds the table and the header
 * and subscribes to a reload notification. Each appearance refreshes the header and asks the
 * server for the unread count and the wallet balance, whose reply fills newsCount and money, sets
 * the tab badge and reloads the table. The grid rows are filled from a fixed table of titles and
 * member-function actions, and each action pushes another screen.
 */
#include "personal/VDMyselfViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/StringAddition.h"
#include "common/TabBadge.h"
#include "common/VDContectUsViewController.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "personal/VDEditUserInfoViewController.h"
#include "personal/VDMainTableViewCell.h"
#include "personal/VDMessageViewController.h"
#include "personal/VDNewsCountTableViewCell.h"
#include "personal/VDSettingViewController.h"
#include "platforms/VDChoosePlatformViewController.h"
#include "platforms/VDMyLiveViewController.h"
#include "platforms/VDSubmitInfoViewController.h"
#include "wallet/VDAliPayViewController.h"
#include "wallet/VDBalanceViewController.h"
#include "wallet/WalletMoney.h"

#include "platform/ui/Image.h"
#include "platform/outside/ImageLoader.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TabBarItem.h"

#include <array>
#include <cstdio>

namespace {

// This notification makes the screen ask again for the unread count and the balance.
constexpr const char* reloadNotification = "needToReload";
// The table stops this far above the bottom of the screen.
constexpr double tabBarHeight = 49;

// Reads one optional text field of the signed-in user through a pointer to member, for example
// userField(app, &VDUserModel::phone). It gives an empty string when there is no app, no user
// model or no value.
std::string userField(const std::shared_ptr<AppDelegate>& app, std::optional<std::string> VDUserModel::*member)
{
    if (!app || !app->userModel)
        return "";
    return ((*app->userModel).*member).value_or("");
}

}

VDMyselfViewController::~VDMyselfViewController() = default;

void VDMyselfViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    // app is kept for the userField calls in the header and in the count request.
    app = AppDelegate::shared();
    setTitle("个人中心");
    setNavLeftBar(nullptr);

    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    // Example: on a 667-high screen the table is 667 - 49 = 618 high.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, screen.height() - tabBarHeight),
                                                ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->showsVerticalScrollIndicator = false;
    // The first half-width above the first section is the header area.
    tableView->setContentInset({ width / 2, 0, 0, 0 });
    tableView->setContentOffset({ 0, -width / 2 });
    auto me = self<VDMyselfViewController>();
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);
    // createHeader adds its views to tableView, so it runs only after the table exists.
    createHeader(width);

    // newsCount holds "0" until the first reply arrives.
    newsCount = "0";
    std::weak_ptr<VDMyselfViewController> weak = me;
    // The observer token is kept in reloadObserver. The callback holds a weak reference, so a
    // notification that arrives after the screen is gone does nothing.
    reloadObserver = fnd::NotificationCenter::defaultCenter().addObserver(reloadNotification,
        [weak](const fnd::Notification&) {
            if (auto screen = weak.lock())
                screen->reloadUnreadMessageCount();
        });
}

void VDMyselfViewController::createHeader(double width)
{
    auto me = self<VDMyselfViewController>();
    // The header views sit at negative y inside the table's top inset. The background picture
    // covers the band from -width/2 to 0.
    headImageView = std::make_shared<ui::ImageView>(ui::Rect(0, -width / 2, width, width / 2));
    headImageView->setAccessibilityIdentifier("headImageView");
    headImageView->setImage(ui::Image::named("12.jpg"));
    headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    headImageView->setClipsToBounds(true);
    headImageView->setUserInteractionEnabled(true);
    std::weak_ptr<VDMyselfViewController> weak = me;
    // A tap on the background picture opens the profile editor, as the avatar button does.
    headImageView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->tapHeadView();
    }));
    tableView->addSubview(headImageView);

    // The avatar button is a 65 square whose bottom edge is 18 points above the first section. A
    // corner radius of half its side, 32.5, together with clipping, rounds it into a circle.
    headImgButton = std::make_shared<ui::Button>(ui::Rect(25, -83, 65, 65), ui::ButtonType::System);
    headImgButton->setAccessibilityIdentifier("headImgButton");
    headImgButton->setClipsToBounds(true);
    headImgButton->layer()->cornerRadius = 32.5;
    headImgButton->addTarget(me, &VDMyselfViewController::headButtonClick, ui::ControlEvent::TouchUpInside);
    tableView->addSubview(headImgButton);

    nameLabel = std::make_shared<ui::Label>(ui::Rect(110, -75, 180, 30));
    nameLabel->setAccessibilityIdentifier("nameLabel");
    nameLabel->setFont(ui::Font::system(16));
    nameLabel->setTextColor(ui::Color::white());
    tableView->addSubview(nameLabel);

    auto phoneIcon = std::make_shared<ui::ImageView>(ui::Rect(110, -40, 13, 13));
    phoneIcon->setImage(ui::Image::named("电话"));
    tableView->addSubview(phoneIcon);

    phoneLabel = std::make_shared<ui::Label>(ui::Rect(125, -44, 180, 21));
    phoneLabel->setAccessibilityIdentifier("phoneLabel");
    phoneLabel->setTextColor(ui::Color::white());
    phoneLabel->setFont(ui::Font::system(13));
    // The phone number is set only here, while refreshHeader updates the avatar and nickname on
    // every appearance.
    phoneLabel->setText(userField(app, &VDUserModel::phone));
    tableView->addSubview(phoneLabel);

    refreshHeader();
}

void VDMyselfViewController::refreshHeader()
{
    // The avatar is loaded through the image loader, which is given a bundled picture as its
    // placeholder.
    outside::ImageLoader::shared().setBackgroundImage(headImgButton, userField(app, &VDUserModel::headpic),
        ui::ControlState::Normal, ui::Image::named("头像"));
    nameLabel->setText(userField(app, &VDUserModel::nickname));
}

void VDMyselfViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    setTitle("");
    auto navigation = navigationController();
    if (navigation) {
        navigation->tabBarItem()->setTitle("个人中心");
        navigation->setNavigationBarHidden(true, animated);
    }
    // A changed avatar or nickname shows at once.
    refreshHeader();

    // The settings button is built once, on the first appearance, and is added to the view again
    // on each appearance.
    if (!settingButt) {
        const double width = ui::Screen::main().bounds().width();
        settingButt = std::make_shared<ui::Button>(ui::Rect(width - 45, 22, 35, 35));
        settingButt->setAccessibilityIdentifier("settingButt");
        settingButt->setImage(ui::Image::named("设置"));
        settingButt->addTarget(self<VDMyselfViewController>(), &VDMyselfViewController::settingButtonClick,
                               ui::ControlEvent::TouchUpInside);
    }
    view()->addSubview(settingButt);
}

void VDMyselfViewController::viewDidAppear(bool animated)
{
    XXBasicViewController::viewDidAppear(animated);
    getNewsCountAndMoney();
}

void VDMyselfViewController::viewWillDisappear(bool animated)
{
    XXBasicViewController::viewWillDisappear(animated);
    // Only a screen pushed over this one gets the bar back; another tab keeps it hidden.
    auto navigation = navigationController();
    // Two or more controllers on the stack mean a screen has been pushed over this one.
    if (navigation && navigation->viewControllers().size() >= 2)
        navigation->setNavigationBarHidden(false, animated);
}

void VDMyselfViewController::reloadUnreadMessageCount()
{
    if (tableView)
        getNewsCountAndMoney();
}

void VDMyselfViewController::getNewsCountAndMoney()
{
    // When offline nothing is asked, and the values shown stay.
    if (AppDelegate::isOffline())
        return;
    std::weak_ptr<VDMyselfViewController> weak = self<VDMyselfViewController>();
    // Each request takes a ticket from m_memberChangeRead, and the reply carries it back.
    const auto ticket = m_memberChangeRead.ask();
    // A failed request is dropped, and the badge and balance keep their earlier values.
    KelHttpRequest::get(accountQuery("user/getMemberChange", { { "uId", userField(app, &VDUserModel::uid) } }),
        fnd::Value(),
        [weak, ticket](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->memberChangeReplied(ticket, reply);
        },
        [](const http::Error&) {});
}

// Checks the ticket before anything else. When shows rejects the reply, it may run the step it is
// given, which asks again.
void VDMyselfViewController::memberChangeReplied(const FreshRead::Ticket& ticket, const fnd::Value& reply)
{
    // Asked before a withdrawal, an application or a deletion was accepted: asked again.
    if (!m_memberChangeRead.shows(ticket, [this] { getNewsCountAndMoney(); }))
        return;
    // A reply that is not OK leaves every value as it was.
    if (!ReplyEnvelope::isOk(reply))
        return;
    // A result of another shape counts as one without members.
    const fnd::Value& result = ReplyEnvelope::result(reply);
    const fnd::Value empty = fnd::Value::object();
    // members refers either to the result or to a local empty object, which lives until the method
    // returns.
    const fnd::Value& members = result.is_object() ? result : empty;

    // Only a number or a text is a count; anything else would show as a badge of its own. The
    // bubble and the tab's badge show the same count, read once.
    const bool counted = members.contains("noReadNum")
        && (members["noReadNum"].is_number() || members["noReadNum"].is_string());
    // fnd::describe turns the number or text into text for TabBadge. Without a count, newsCount
    // falls back to "0" and the tab badge is given no value.
    const auto count = counted ? badgeForCount(fnd::describe(members["noReadNum"])) : std::nullopt;
    newsCount = count.value_or("0");
    if (auto navigation = navigationController())
        navigation->tabBarItem()->setBadgeValue(count);
    // A balance that is no amount leaves the one shown: no figure is made up from it.
    if (auto balance = moneyText(members.contains("wallet") ? members["wallet"] : fnd::Value()))
        money = balance;
    if (tableView)
        tableView->reloadData();
}

std::optional<std::string> VDMyselfViewController::badgeForCount(const std::string& count)
{
    return TabBadge::forCount(count);
}

std::optional<std::string> VDMyselfViewController::moneyText(const fnd::Value& wallet)
{
    // Only a number or a text is read as an amount. WalletMoney parses it to cents and formats it
    // back from them, and a value that does not parse gives no text.
    if (!wallet.is_number() && !wallet.is_string())
        return std::nullopt;
    auto cents = WalletMoney::centsFromServerText(fnd::describe(wallet));
    if (!cents)
        return std::nullopt;
    return WalletMoney::textFromCents(*cents);
}

std::string VDMyselfViewController::balanceText() const
{
    // Before any balance has been read, the row shows 0.00.
    return money.value_or("0.00");
}

// --- table ---

int VDMyselfViewController::numberOfSections(ui::TableView&)
{
    return 2;
}

int VDMyselfViewController::numberOfRows(ui::TableView&, int section)
{
    // Section 0 holds the message row. Section 1 holds the balance row and then three grid rows.
    return section == 0 ? 1 : 4;
}

double VDMyselfViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Grid rows are a third of the screen's width high, 125 on a 375-wide screen, so a column is
    // about as high as it is wide.
    if (indexPath.section == 1 && indexPath.row >= 1)
        return ui::Screen::main().bounds().width() / 3;
    return 44;
}

double VDMyselfViewController::heightForHeader(ui::TableView&, int)
{
    return 10;
}

double VDMyselfViewController::heightForFooter(ui::TableView&, int)
{
    return 0.1;
}

std::shared_ptr<ui::TableViewCell> VDMyselfViewController::cellForRow(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        // The message row is reused under "newsCountCell" or built with fromNib, and every field
        // is set again on each call.
        auto cell = std::dynamic_pointer_cast<VDNewsCountTableViewCell>(table.dequeueReusableCell("newsCountCell"));
        if (!cell)
            cell = VDNewsCountTableViewCell::fromNib();
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->titleLab->setText("消息");
        cell->titleLab->setTextColor(colorWithHexString("333333"));
        cell->titleLab->setFont(ui::Font::system(16));
        cell->headImg->setImage(ui::Image::named("消息"));
        cell->countLabel->setText(newsCount);
        // The count label is hidden whenever badgeForCount gives no badge for newsCount, the same
        // test that decides the tab badge.
        cell->countLabel->setHidden(!badgeForCount(newsCount));
        cell->setNeedsLayout();
        return cell;
    }
    if (indexPath.row == 0) {
        // The balance row is a plain Value1 cell: the balance is the title and a fixed note is the
        // detail.
        auto cell = table.dequeueReusableCell("cell2");
        if (!cell)
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "cell2");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->imageView()->setImage(ui::Image::named("余额"));
        cell->textLabel()->setText(balanceText());
        cell->textLabel()->setTextColor(colorWithHexString("333333"));
        cell->textLabel()->setFont(ui::Font::system(16));
        cell->detailTextLabel()->setText("账户安全保障中");
        cell->detailTextLabel()->setTextColor(colorWithHexString("45bf55"));
        cell->detailTextLabel()->setFont(ui::Font::system(13));
        return cell;
    }
    // Rows 1 to 3 of section 1 are grid rows.
    return gridCell(table, indexPath.row);
}

std::shared_ptr<ui::TableViewCell> VDMyselfViewController::gridCell(ui::TableView& table, int row)
{
    // Grid cells are reused across the three rows, so every column is cleared first. Otherwise a
    // reused cell would keep another row's title, picture or action.
    auto cell = std::dynamic_pointer_cast<VDMainTableViewCell>(table.dequeueReusableCell("mainCell"));
    if (!cell)
        cell = VDMainTableViewCell::fromNib();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;

    struct Column {
        std::shared_ptr<ui::Label> title;
        std::shared_ptr<ui::ImageView> image;
        std::shared_ptr<ui::Button> button;
    };
    const std::array<Column, 3> columns { {
        { cell->leftTitleLabel, cell->leftImageView, cell->leftButton },
        { cell->middleTitleLabel, cell->middleImageView, cell->middleButton },
        { cell->rightTitleLabel, cell->rightImageView, cell->rightButton },
    } };
    for (const auto& column : columns) {
        column.title->setText("");
        column.image->setImage(nullptr);
        column.button->removeAllTargets();
    }
    // Only the first grid row shows its top hairline; it is shown again below for row 1.
    cell->topLine->setHidden(true);

    using Action = void (VDMyselfViewController::*)(ui::Control&);
    // Each entry gives a column's title, which also names its picture, plus the member function
    // that its button calls.
    struct Entry {
        const char* name;
        Action action;
        // Tells apart an entry whose title is also a tab's.
        const char* id = nullptr;
    };
    // Entries whose screens are not in the app yet stay without an action.
    const std::array<std::array<Entry, 3>, 3> grid { {
        { { { "主播申请", &VDMyselfViewController::anchorApplyButtonClick, "anchorApplyButton" },
            { "我的直播", &VDMyselfViewController::myLiveButtonClick, "myLiveButton" },
            { "申请资料", &VDMyselfViewController::applyInformationButtonClick, "applyInformationButton" } } },
        { { { "支付宝", &VDMyselfViewController::bankCardsButtonClick },
            { "联系我们", &VDMyselfViewController::contectWithUsButtonClick },
            { "", nullptr } } },
        { { { "", nullptr }, { "", nullptr }, { "", nullptr } } },
    } };
    // row - 1 picks the grid line: row 1 takes the first line and row 3 the third, which is all
    // empty. grid.at throws for any other row.
    const auto& entries = grid.at(static_cast<size_t>(row - 1));
    auto me = self<VDMyselfViewController>();
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string name = entries[i].name;
        // An empty name leaves the column blank, with no target and with its identifier unchanged.
        if (name.empty())
            continue;
        columns[i].title->setText(name);
        // The picture is looked up by the same name as the title.
        columns[i].image->setImage(ui::Image::named(name));
        if (entries[i].action)
            columns[i].button->addTarget(me, entries[i].action, ui::ControlEvent::TouchUpInside);
        // A filled column sets its identifier every time, to an empty one when the entry has none.
        columns[i].button->setAccessibilityIdentifier(entries[i].id ? entries[i].id : "");
    }
    if (row == 1)
        cell->topLine->setHidden(false);
    return cell;
}

void VDMyselfViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    // Only the message row and the balance row respond to selection; grid rows act through their
    // buttons.
    if (indexPath.section == 0) {
        push(std::make_shared<VDMessageViewController>());
    } else if (indexPath.row == 0) {
        auto balance = std::make_shared<VDBalanceViewController>();
        // The balance screen gets the text shown, or an empty text when no balance has been read.
        balance->wallet = money.value_or("");
        push(balance);
    }
}

void VDMyselfViewController::scrollViewDidScroll(ui::ScrollView& scroll)
{
    // While pulled down the picture fills everything above the first section.
    const double y = scroll.contentOffset().y;
    // Example on a 375-wide screen: the picture is reframed only once the offset reaches -125. At
    // the starting offset of -187.5 it keeps its first size, 187.5 high from y -187.5. Pulled to
    // -250, it becomes 250 high from y -250.
    if (y > -ui::Screen::main().bounds().width() / 3)
        return;
    ui::Rect frame = headImageView->frame();
    headImageView->setFrame({ frame.x(), y, frame.width(), -y });
}

// --- entries ---

void VDMyselfViewController::push(std::shared_ptr<ui::ViewController> screen)
{
    // Without a navigation controller, nothing is pushed.
    if (auto navigation = navigationController())
        navigation->pushViewController(std::move(screen), true);
}

void VDMyselfViewController::settingButtonClick(ui::Control&)
{
    push(std::make_shared<VDSettingViewController>());
}

void VDMyselfViewController::headButtonClick(ui::Control&)
{
    // The avatar button and the header picture both open the profile editor.
    tapHeadView();
}

void VDMyselfViewController::tapHeadView()
{
    push(std::make_shared<VDEditUserInfoViewController>());
}

void VDMyselfViewController::contectWithUsButtonClick(ui::Control&)
{
    push(std::make_shared<VDContectUsViewController>());
}

void VDMyselfViewController::anchorApplyButtonClick(ui::Control&)
{
    push(std::make_shared<VDChoosePlatformViewController>());
}

void VDMyselfViewController::myLiveButtonClick(ui::Control&)
{
    push(std::make_shared<VDMyLiveViewController>());
}

void VDMyselfViewController::applyInformationButtonClick(ui::Control&)
{
    push(std::make_shared<VDSubmitInfoViewController>());
}

void VDMyselfViewController::bankCardsButtonClick(ui::Control&)
{
    push(std::make_shared<VDAliPayViewController>());
}
