/*
 * Lists the host's bound bank cards, one per section, followed by one add-card section, and
 * unbinds a card after a swipe and an alert. Each appearance asks the server for the list under a
 * FreshRead ticket, and cardsReplied replaces dataArr only when shows accepts that ticket. The
 * table is built with the first answer and reloaded after that. A swipe stores the card in
 * cardToUnbind, and the alert's answer takes it out for removeBind or closeRowOf. In choosing
 * mode, a tap hands the card to the weakly held withdrawal form and pops back.
 */
#include "wallet/VDBankCardsViewController.h"

#include "account/AccountQuery.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/ServerAction.h"
#include "common/VDNoNetworkView.h"
#include "net/ReplyEnvelope.h"
#include "wallet/VDAddCardTableViewCell.h"
#include "wallet/VDAddCardViewController.h"
#include "wallet/VDBankCardTableViewCell.h"
#include "wallet/VDTakeMoneyViewController.h"
#include "wallet/WalletRequest.h"
#include "wallet/WalletText.h"
#include "wallet/WalletUser.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void VDBankCardsViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("我的银行卡");
}

void VDBankCardsViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    // A card bound meanwhile shows as soon as the list is back on screen.
    loadBankCardData();
}

void VDBankCardsViewController::loadBankCardData()
{
    // While offline, the no-network view is shown with reloadDataButtonClick as its retry, and no
    // ticket or request is made.
    if (AppDelegate::isOffline()) {
        WalletRequest::showNoNetwork(self<VDBankCardsViewController>(), &VDBankCardsViewController::reloadDataButtonClick);
        return;
    }
    outside::ProgressHUD::hideHUDForView(*view(), false);
    // The ticket is taken before the request, so the reply can be judged against a bind or unbind
    // that happened while the read was out.
    const auto ticket = m_cardsRead.ask();
    // The callbacks get the screen as a parameter instead of capturing it. The ticket is copied
    // into the success lambda, so each reply is checked against its own read.
    WalletRequest::getWhileShown(
        accountQuery("bank/getBankCard", { { "uId", WalletUser::uid() } }), self<VDBankCardsViewController>(),
        [ticket](VDBankCardsViewController& screen, const fnd::Value& reply) { screen.cardsReplied(ticket, reply); },
        [](VDBankCardsViewController& screen) { screen.cardsFailed(); });
}

void VDBankCardsViewController::cardsReplied(const FreshRead::Ticket& ticket, const fnd::Value& reply)
{
    // Asked before a card was bound or unbound: the cards shown stay until the list after it.
    if (!m_cardsRead.shows(ticket, [this] {
            // A new read is started only while the screen still has a navigation controller, so a
            // popped screen asks nothing.
            if (navigationController())
                loadBankCardData();
        }))
        return;
    // A reply that is not ok keeps the old cards, but still hides the HUD and shows the table.
    if (ReplyEnvelope::isOk(reply)) {
        // The list is cleared before the refill, so it is replaced rather than appended to.
        dataArr.clear();
        for (const fnd::Value& element : ReplyEnvelope::records(ReplyEnvelope::result(reply))) {
            auto card = std::make_shared<VDBankCardModel>();
            // Each record fills a new model by key. Models are shared, so a card held by
            // cardToUnbind or by a pending unbind outlives a list replacement.
            card->setValuesForKeysWithDictionary(element);
            dataArr.push_back(card);
        }
    }
    outside::ProgressHUD::hideHUDForView(*view(), false);
    showCards();
}

void VDBankCardsViewController::cardsFailed()
{
    // A failed read only hides the HUD. dataArr keeps what it had, and if no list was ever shown,
    // no table is created.
    outside::ProgressHUD::hideHUDForView(*view(), false);
}

void VDBankCardsViewController::showCards()
{
    // The table is created with the first answer, not in viewDidLoad. Later answers only reload
    // it.
    if (!tableView)
        creatTableView();
    else
        tableView->reloadData();
}

void VDBankCardsViewController::reloadDataButtonClick(ui::Control&)
{
    // While still offline, the no-network view stays and nothing is asked.
    if (AppDelegate::isOffline())
        return;
    loadBankCardData();
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

void VDBankCardsViewController::creatTableView()
{
    const ui::Size screen = ui::Screen::main().bounds().size;
    // The table leaves the top 64 points of the screen free and takes the rest of its height.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width, screen.height - 64), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    // The controller is its own data source and delegate. The casts pick those bases out of its
    // multiple inheritance.
    tableView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self<VDBankCardsViewController>());
    tableView->delegate = std::static_pointer_cast<ui::TableViewDelegate>(self<VDBankCardsViewController>());
    tableView->setBackgroundColor(colorWithHexString("f0f0f0"));
    tableView->showsVerticalScrollIndicator = false;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    view()->addSubview(tableView);
}

double VDBankCardsViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    // With n cards, sections 0 to n-1 are cards at 120 points and section n is the add row at 40.
    // For example, with 2 cards: 120, 120, 40.
    return isCard(indexPath.section) ? 120 : 40;
}

double VDBankCardsViewController::heightForFooter(ui::TableView&, int section)
{
    // Card sections get a near-zero footer, and the add row a 10-point one.
    return isCard(section) ? 0.1 : 10;
}

std::shared_ptr<ui::TableViewCell> VDBankCardsViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // Every section past the cards, which is only the last, gets the add cell.
    if (!isCard(indexPath.section)) {
        auto cell = table.dequeueReusableCell("addCardCell");
        if (!cell)
            cell = VDAddCardTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        return cell;
    }
    // If the dequeued cell is not a bank-card cell, the cast gives null and a new cell is built.
    auto cell = std::dynamic_pointer_cast<VDBankCardTableViewCell>(table.dequeueReusableCell("bankCardCell"));
    if (!cell)
        cell = VDBankCardTableViewCell::fromNib();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    const auto& card = *dataArr[indexPath.section];
    cell->setBankType(card.bankName.value_or(""));
    // The fixed mask is followed by WalletText::lastCharacters of the number with 3. A missing
    // number passes an empty string.
    cell->accountLabel->setText("**** **** **** **** " + WalletText::lastCharacters(card.cardNumber.value_or(""), 3));
    return cell;
}

void VDBankCardsViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Without a navigation controller, a tap does nothing, not even on the add row.
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The add row opens the add-card form in either mode.
    if (!isCard(indexPath.section)) {
        navigation->pushViewController(std::make_shared<VDAddCardViewController>(), true);
        return;
    }
    if (!isChooseCard)
        return;
    const auto& card = *dataArr[indexPath.section];
    const auto id = card.usableId();
    // A card without a usable id is not handed on; the tap is ignored and the list stays.
    if (!id)
        return;
    // The form is held weakly. If it is gone, the list still pops.
    if (auto form = takeMoneyVC.lock()) {
        form->setBankName(card.bankName.value_or(""));
        form->setCardId(*id);
        form->setCardNum(card.cardNumber.value_or(""));
    }
    navigation->popViewController(true);
}

void VDBankCardsViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                   const ui::IndexPath& indexPath)
{
    // Only a delete on a card section raises the alert. Other styles and the add row do nothing.
    if (style != ui::TableViewCellEditingStyle::Delete || !isCard(indexPath.section))
        return;
    // The card swiped is the one the alert is about, even if the list reloads under it.
    cardToUnbind = dataArr[indexPath.section];
    showAlertViewWithTitle("温馨提示！", "您确定要解除绑定当前的银行卡账户吗？",
                           std::static_pointer_cast<ui::AlertViewDelegate>(self<VDBankCardsViewController>()), "取消",
                           std::string("解绑"), indexPath.section);
}

void VDBankCardsViewController::clickedButtonAtIndex(ui::AlertView&, int buttonIndex)
{
    // cardToUnbind is emptied before anything else, so an answer with no swiped card returns at
    // the null check.
    auto card = std::move(cardToUnbind);
    cardToUnbind.reset();
    if (!card)
        return;
    // Index 0 is the cancel title given first. It only closes the row's swipe.
    if (buttonIndex == 0) {
        closeRowOf(card);
        return;
    }
    removeBind(card);
}

int VDBankCardsViewController::sectionOf(const std::shared_ptr<VDBankCardModel>& card) const
{
    // The card is matched by pointer, or by a non-empty Id. This finds it after a reload made new
    // models: a card with Id 7 swiped before the reload matches the new Id-7 model at its current
    // section.
    for (size_t i = 0; i < dataArr.size(); ++i)
        if (dataArr[i] == card || (card->Id && dataArr[i]->Id == card->Id))
            return static_cast<int>(i);
    return -1;
}

void VDBankCardsViewController::closeRowOf(const std::shared_ptr<VDBankCardModel>& card)
{
    if (!tableView)
        return;
    const int section = sectionOf(card);
    // Reloading the card's own section closes its swipe. If the card has left the list, the whole
    // table reloads.
    if (section >= 0)
        tableView->reloadSections({ section }, ui::TableViewRowAnimation::None);
    else
        tableView->reloadData();
}

void VDBankCardsViewController::removeBind(const std::shared_ptr<VDBankCardModel>& card)
{
    // Without its id the server can not tell which card is meant: nothing is asked.
    const auto id = card->usableId();
    if (!id) {
        removeFailed(card);
        return;
    }
    // When begin gives no action, no request is sent and no failure is shown.
    auto action = ServerAction::begin(ServerData::Cards);
    if (!action)
        return;
    // Both callbacks hold the controller and the card strongly, so they outlive the request even
    // if the screen is popped.
    auto me = self<VDBankCardsViewController>();
    action->get(
        accountQuery("bank/removeBind", { { "uId", WalletUser::uid() }, { "Id", *id } }),
        [me, card](const fnd::Value& reply) { me->removeReplied(card, reply); },
        [me, card](const http::Error&) { me->removeFailed(card); });
}

void VDBankCardsViewController::removeReplied(const std::shared_ptr<VDBankCardModel>& card, const fnd::Value& reply)
{
    // A reply that is not ok is treated as a failed request: the row closes and the failure HUD
    // shows.
    if (!ReplyEnvelope::isOk(reply)) {
        removeFailed(card);
        return;
    }
    outside::ProgressHUD::hideHUDForView(*view(), false);
    // The card that was confirmed goes, even if the list was reloaded meanwhile.
    std::erase(dataArr, card);
    // Cards from a reload are other objects, so those with the same non-empty Id go too. A card
    // without an Id is removed only by pointer.
    std::erase_if(dataArr, [&](const auto& other) { return other->Id && other->Id == card->Id; });
    if (tableView)
        tableView->reloadData();
    // A card no longer bound is no destination of the form that opened the list.
    auto form = takeMoneyVC.lock();
    // The form is told only if it still exists and the card has a usable id.
    if (auto id = card->usableId(); form && id)
        form->cardUnbound(*id);
}

void VDBankCardsViewController::removeFailed(const std::shared_ptr<VDBankCardModel>& card)
{
    // The row is closed before the failure HUD. If the card is no longer listed, the whole table
    // reloads.
    closeRowOf(card);
    outside::ProgressHUD::showFailure("解绑失败");
}
