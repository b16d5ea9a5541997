// Messages: the list page by page, reading one, deleting by swiping.

#include "PersonalFixture.h"

#include "personal/VDMessageViewController.h"
#include "personal/VDNewsDetailViewController.h"
#include "personal/VDNewsListTableViewCell.h"

#include "common/VDNoNetworkView.h"

#include "platform/foundation/RunLoop.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace {

// A page of `count` messages numbered from `first`, of `total` in all.
fnd::Value page(int first, int count, int total, const std::string& errorcode = "00000:ok")
{
    // Ids run from `first` to `first + count - 1`; even ids come back read ("1"), odd ones unread.
    // For example, page(1, 20, 25) gives ids 1 to 20 with a total of "25".
    fnd::Value list = fnd::Value::array();
    for (int i = first; i < first + count; ++i)
        list.push_back({ { "id", i }, { "title", "消息" + std::to_string(i) }, { "content", "内容" + std::to_string(i) },
                         { "addTime", "2016-03-01 10:00" }, { "isRead", i % 2 == 0 ? "1" : "0" } });
    // The total is sent as a string, like the other fields.
    return { { "errorcode", errorcode }, { "result", list }, { "total", std::to_string(total) } };
}

// Page `num` of the messages `ids` (three a page), as the server holding just them answers it.
fnd::Value pageOf(const std::vector<int>& ids, size_t num)
{
    fnd::Value list = fnd::Value::array();
    // Page `num` covers indexes num*3 to num*3+2. For ids {1,2,3,4,5}, page 0 gives 1,2,3 and page
    // 1 gives 4,5; a page past the end gives an empty list. Every message is read.
    for (size_t i = num * 3; i < ids.size() && i < num * 3 + 3; ++i)
        list.push_back({ { "id", ids[i] }, { "title", "消息" + std::to_string(ids[i]) }, { "content", "内容" },
                         { "addTime", "2016-03-01 10:00" }, { "isRead", "1" } });
    // The total is the count of all `ids`, not of the page.
    return { { "errorcode", "00000:ok" }, { "result", list }, { "total", std::to_string(ids.size()) } };
}

// Fixture helpers that open the message list, read its rows and the page numbers asked, and drive
// pull downs and swipes.
class MessageTest : public PersonalTest {
protected:
    void openMessages()
    {
        openPersonalTab();
        tapThrough("消息");
        driver.advance(0.6);
        // A failed check here only returns from the helper, not from the test.
        ASSERT_EQ(driver.topClass(), "VDMessageViewController");
    }
    std::shared_ptr<VDMessageViewController> screen()
    {
        // Null when the top screen is not the message list.
        return std::dynamic_pointer_cast<VDMessageViewController>(driver.top());
    }
    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        // Empty when the message list is not on top; a missing title gives "".
        if (auto s = screen())
            for (auto& news : s->messages())
                out.push_back(news->title.value_or(""));
        return out;
    }
    std::vector<std::string> pagesAsked()
    {
        std::vector<std::string> out;
        // The "num" parameter of every list request, in the order sent. at() throws if a request
        // lacks it.
        for (auto& request : server().requestsTo("user/messageList"))
            out.push_back(request.params.at("num"));
        return out;
    }
    void pullDown()
    {
        // Settles, waits past the reload, then settles again, so the page is shown when this
        // returns.
        driver.pullToRefresh(table());
        driver.settle();
        driver.advance(0.6);
        driver.settle();
    }
    // Flicks the row of `title` to the left and taps its delete button.
    void swipeDelete(const std::string& title)
    {
        flickLeft(title);
        driver.tap("#deleteButton");
    }
    void flickLeft(const std::string& title)
    {
        // A 200-point leftward drag in 0.05 s, the flick that brings out a row's delete button.
        driver.drag(driver.find(title), { -200, 0 }, 0.05);
    }
};

}

TEST_F(MessageTest, TheFirstPageWithUnreadMarks)
{
    openMessages();
    EXPECT_EQ(driver.top()->title(), "消息");
    EXPECT_EQ(titles(), (std::vector<std::string> { "申请审核通过", "提现到账通知", "欢迎加入Vardly" }));
    auto requests = server().requestsTo("user/messageList");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    // The query must begin with the user id and page 0, in that order; the prefix is exactly these
    // 16 characters.
    EXPECT_EQ(requests[0].rawQuery.substr(0, 16), "uId=10086&num=0&");
    EXPECT_TRUE(driver.sees("2016-03-02 10:20"));
    // Counts only the unread labels that are visible; two of the three default messages are
    // unread.
    int marks = 0;
    for (auto& mark : driver.findAll("#noReadLabel"))
        marks += vt::Driver::isVisible(*mark) ? 1 : 0;
    EXPECT_EQ(marks, 2);
}

TEST_F(MessageTest, NothingStoredShowsTheEmptyRowThatCannotBeDeleted)
{
    // An answer of "10008" with an empty result.
    server().setReplyJson("user/messageList", { { "errorcode", "10008" }, { "result", {} } });
    openMessages();
    EXPECT_TRUE(driver.sees(VDMessageViewController::emptyText));
    flickLeft(VDMessageViewController::emptyText);
    // The empty row offers no delete button.
    EXPECT_FALSE(driver.find("#deleteButton"));
}

TEST_F(MessageTest, PagingAsksForTheNextPageWhileFewerThanTotal)
{
    // Ids 1 to 20 of 25, so one more page is due.
    server().setReplyJson("user/messageList", page(1, 20, 25));
    openMessages();
    ASSERT_EQ(titles().size(), 20u);
    server().setReplyJson("user/messageList", page(21, 5, 25));
    pullUp(table());
    // The pull up asks for page "1", which brings ids 21 to 25.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "0", "1" }));
    ASSERT_EQ(titles().size(), 25u);
    EXPECT_EQ(titles().back(), "消息25");

    // With 25 of 25 held, a pull up sends nothing and shows one toast.
    pullUp(table());
    EXPECT_EQ(pagesAsked().size(), 2u) << "all 25 held: nothing sent";
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "已全部加载" });

    // A pull down starts again from page 0 and replaces the whole list.
    server().setReplyJson("user/messageList", page(100, 3, 3));
    pullDown();
    EXPECT_EQ(pagesAsked().back(), "0");
    EXPECT_EQ(titles(), (std::vector<std::string> { "消息100", "消息101", "消息102" }));
}

TEST_F(MessageTest, ALatePageThatFailsOrHoldsNothingKeepsTheList)
{
    server().setReplyJson("user/messageList", page(1, 20, 60));
    openMessages();

    // A 500 reply and then a "10001" answer both leave the 20 rows.
    server().setReply("user/messageList", { 500, "text/plain", "down" });
    pullUp(table());
    EXPECT_EQ(titles().size(), 20u);
    server().setReplyJson("user/messageList", { { "errorcode", "10001" }, { "result", {} } });
    pullUp(table());
    EXPECT_EQ(titles().size(), 20u);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "0", "1", "1" })) << "a failed page is asked for again";
    // Failing late pages do not bring up the no-network view.
    EXPECT_FALSE(driver.find("VDNoNetworkView"));

    server().setReplyJson("user/messageList", page(21, 20, 60));
    pullUp(table());
    ASSERT_EQ(titles().size(), 40u);
    // Page "2" is answered "10008" and the 40 rows stay.
    server().setReplyJson("user/messageList", { { "errorcode", "10008" }, { "result", {} } });
    pullUp(table());
    EXPECT_EQ(titles().size(), 40u) << "\"10008\" wipes nothing";
    EXPECT_EQ(titles().front(), "消息1");
    // Trace of the pages asked: 0 at opening, 1 for the 500, 1 for "10001", 1 that brings 21 to
    // 40, 2 for "10008"; this last pull up sends nothing and gives a toast.
    pullUp(table());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "0", "1", "1", "1", "2" })) << "the end is marked";
    EXPECT_FALSE(driver.toasts().empty());
}

TEST_F(MessageTest, APageAskedForBeforeAPullDownIsDropped)
{
    server().setReplyJson("user/messageList", page(1, 20, 60));
    openMessages();
    // Page 2's reply is delayed 0.3 s so it is still out when the pull down starts.
    server().setReply("user/messageList", { 200, "application/json", page(21, 20, 60).dump(), 0.3 });
    auto list = table();
    // Drags up 100 points past the largest content offset, which starts the load of the next page.
    list->userDrag({ 0, -(list->maximumContentOffset().y - list->contentOffset().y + 100) });
    // The late page must have reached the server before the reply changes.
    fnd::RunLoop::main().runUntil([&] { return server().requestsTo("user/messageList").size() == 2; }, 5);
    server().setReplyJson("user/messageList", page(200, 2, 2));
    driver.pullToRefresh(list);
    driver.settle();
    driver.advance(0.6);
    driver.settle();
    // Only the pull down's two messages are listed; the delayed page added nothing.
    EXPECT_EQ(titles(), (std::vector<std::string> { "消息200", "消息201" }));
}

TEST_F(MessageTest, OpeningAMessageMarksItRead)
{
    openMessages();
    tapThrough("申请审核通过");
    ASSERT_EQ(driver.topClass(), "VDNewsDetailViewController");
    EXPECT_EQ(driver.top()->title(), "消息详情");
    EXPECT_TRUE(driver.sees("      恭喜您，青穗直播的主播申请已通过审核。"));
    auto reads = server().requestsTo("user/messageInfo");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].params.at("uId"), "10086");
    // The read report names the user and the message's id.
    EXPECT_EQ(reads[0].params.at("Id"), "1");

    goBack();
    // Row 0 of section 0 is the message just read.
    auto cell = std::dynamic_pointer_cast<VDNewsListTableViewCell>(table()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->noReadLabel->isHidden()) << "read on return, before any reload from the server";
    // The model row itself is changed to read, while the list is asked no second time.
    EXPECT_EQ(screen()->messages()[0]->isRead, "1");
    EXPECT_EQ(server().requestsTo("user/messageList").size(), 1u);
}

TEST_F(MessageTest, DeletingSendsTheRowsIdentifier)
{
    openMessages();
    swipeDelete("提现到账通知");
    driver.settle();
    auto requests = server().requestsTo("user/removeMessage");
    ASSERT_EQ(requests.size(), 1u);
    // The delete sends the row's id and the user's id.
    EXPECT_EQ(requests[0].params.at("Id"), "2");
    EXPECT_EQ(requests[0].params.at("uId"), "10086");
    EXPECT_EQ(titles(), (std::vector<std::string> { "申请审核通过", "欢迎加入Vardly" }));
    EXPECT_FALSE(driver.sees("提现到账通知"));
}

TEST_F(MessageTest, DeletingTheOnlyMessageLeavesTheEmptyRow)
{
    // A single message, id 7, with a total of 1.
    server().setReplyJson("user/messageList", page(7, 1, 1));
    openMessages();
    swipeDelete("消息7");
    driver.settle();
    EXPECT_TRUE(titles().empty());
    EXPECT_TRUE(driver.sees(VDMessageViewController::emptyText));
}

TEST_F(MessageTest, ARefusedOrOfflineDeleteKeepsTheRow)
{
    openMessages();
    // A "00000:failed" answer and then a 500 both keep the row, with no alert.
    server().setReplyJson("user/removeMessage", { { "errorcode", "00000:failed" }, { "result", {} } });
    swipeDelete("提现到账通知");
    driver.settle();
    server().setReply("user/removeMessage", { 500, "text/plain", "down" });
    swipeDelete("提现到账通知");
    driver.settle();
    EXPECT_EQ(titles().size(), 3u);
    EXPECT_EQ(server().requestsTo("user/removeMessage").size(), 2u);
    EXPECT_TRUE(driver.alerts().empty());

    // With no network the swipe brings up an alert and sends nothing, so the count stays at 2.
    vt::AppHarness::setNetwork("none");
    driver.settle();
    swipeDelete("提现到账通知");
    EXPECT_EQ(takeAlert(), "温馨提示！ / 无可用网络，请检查后重试~");
    EXPECT_EQ(server().requestsTo("user/removeMessage").size(), 2u);
    EXPECT_EQ(titles().size(), 3u);
}

TEST_F(MessageTest, AMessageWithoutAnIdentifierCanNotBeDeleted)
{
    struct Case {
        const char* what;
        fnd::Value id;
    };
    // An absent id, an empty string and an array holding a number.
    const Case cases[] = { { "no id", fnd::Value() }, { "empty id", "" }, { "id of a list", fnd::Value::array({ 3 }) } };
    for (const auto& c : cases) {
        fnd::Value reply = page(1, 2, 3);
        fnd::Value odd = { { "title", "无编号" }, { "content", "x" }, { "addTime", "2016-03-01 10:00" }, { "isRead", "1" } };
        // A null id leaves the key out altogether.
        if (!c.id.is_null())
            odd["id"] = c.id;
        // The odd message becomes the third row, after 消息1 and 消息2.
        reply["result"].push_back(odd);
        server().setReplyJson("user/messageList", reply);
        openMessages();
        ASSERT_TRUE(driver.sees("无编号")) << c.what;
        flickLeft("无编号");
        EXPECT_FALSE(driver.find("#deleteButton")) << c.what;
        driver.settle();
        EXPECT_TRUE(server().requestsTo("user/removeMessage").empty()) << c.what;
        EXPECT_EQ(titles().size(), 3u) << c.what;
        // A message with one is still deleted as before.
        swipeDelete("消息1");
        driver.settle();
        EXPECT_EQ(titles(), (std::vector<std::string> { "消息2", "无编号" })) << c.what;
        // Requests are cleared and the list is left, so the next case opens it afresh.
        server().clearRequests();
        goBack();
    }
}

TEST_F(MessageTest, NothingStoredToAPullDownKeepsTheMessagesShown)
{
    openMessages();
    ASSERT_EQ(titles().size(), 3u);
    // "10008" answering a pull down.
    server().setReplyJson("user/messageList", { { "errorcode", "10008" }, { "result", {} } });
    pullDown();
    // The rows shown before stay, and the empty row does not appear.
    EXPECT_EQ(titles(), (std::vector<std::string> { "申请审核通过", "提现到账通知", "欢迎加入Vardly" }));
    EXPECT_TRUE(driver.sees("申请审核通过"));
    EXPECT_FALSE(driver.sees(VDMessageViewController::emptyText));
}

TEST_F(MessageTest, AMessageWhoseDeletionIsOutIsNotDeletedTwice)
{
    struct Case {
        const char* answer;
        devserver::Reply reply;
        std::vector<std::string> after;
    };
    const std::vector<std::string> all { "申请审核通过", "提现到账通知", "欢迎加入Vardly" };
    // Accepted comes last: every pass runs on the same screen and swipes the same row, which only
    // an accepted answer removes.
    const Case cases[] = {
        { "refused", { 200, "application/json", R"({"errorcode":"00000:failed","result":{}})" }, all },
        { "server down", { 500, "text/plain", "down" }, all },
        { "accepted", { 200, "application/json", R"({"errorcode":"00000:ok","result":{}})" },
          { "申请审核通过", "欢迎加入Vardly" } },
    };
    openMessages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server().clearRequests();
        server().setReply("user/removeMessage", c.reply);
        // The removal is held so a second swipe happens while the first is out.
        driver.hold("user/removeMessage");
        swipeDelete("提现到账通知");
        driver.settle();
        // However the host tries, the message is not asked to go a second time.
        EXPECT_THROW(swipeDelete("提现到账通知"), vt::DriverError);
        driver.settle();
        EXPECT_EQ(server().requestsTo("user/removeMessage").size(), 1u);

        driver.release("user/removeMessage");
        driver.settle();
        driver.advance(0.6);
        driver.settle();
        EXPECT_EQ(titles(), c.after);
        // The row is on screen exactly when the server did not remove it.
        EXPECT_EQ(driver.sees("提现到账通知"), c.after.size() == all.size());
        EXPECT_EQ(server().requestsTo("user/removeMessage").size(), 1u);
    }
}

TEST_F(MessageTest, ADeleteRacingAReloadRemovesOnlyItsMessage)
{
    openMessages();
    // The delete's reply comes late; a reload puts a new message on top in the meantime.
    server().setReply("user/removeMessage", { 200, "application/json", R"({"errorcode":"00000:ok","result":{}})", 0.4 });
    swipeDelete("申请审核通过");
    // The reload gives message 9 on top, then messages 1 to 3, with a total of 4.
    fnd::Value fresh = page(9, 1, 4);
    const fnd::Value older = page(1, 3, 4);
    for (const auto& element : older["result"])
        fresh["result"].push_back(element);
    server().setReplyJson("user/messageList", fresh);
    driver.pullToRefresh(table());
    driver.settle();
    driver.advance(0.6);
    driver.settle();
    // When the delayed answer arrives, only the row of id 1 goes, though message 9 now holds row
    // 0.
    EXPECT_EQ(titles(), (std::vector<std::string> { "消息9", "消息2", "消息3" }))
        << "message 1 went, the new first row stayed";
    ASSERT_EQ(server().requestsTo("user/removeMessage").size(), 1u);
    EXPECT_EQ(server().requestsTo("user/removeMessage")[0].params.at("Id"), "1");
}

TEST_F(MessageTest, OfflineFirstLoadShowsTheNoNetworkViewUntilReloaded)
{
    openPersonalTab();
    vt::AppHarness::setNetwork("none");
    driver.settle();
    tapThrough("消息");
    ASSERT_EQ(driver.topClass(), "VDMessageViewController");
    // Offline, opening the list sends no request and shows the reload button.
    EXPECT_TRUE(server().requestsTo("user/messageList").empty());
    ASSERT_TRUE(driver.find("#reloadButton"));
    tapThrough("#reloadButton");
    EXPECT_TRUE(server().requestsTo("user/messageList").empty()) << "still offline";

    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    // Back online, reload asks for page "0" and the no-network view goes.
    tapThrough("#reloadButton");
    EXPECT_EQ(pagesAsked(), std::vector<std::string> { "0" });
    EXPECT_FALSE(driver.find("#reloadButton"));
    EXPECT_TRUE(driver.sees("申请审核通过"));
}

TEST_F(MessageTest, AFailedFirstLoadSaysSo)
{
    server().setReply("user/messageList", { 500, "text/plain", "down" });
    openMessages();
    // A 500 on the first load brings up the no-network view.
    EXPECT_TRUE(driver.find("#reloadButton")) << "a failed request: the no-network view";
    // The view is shared, so it is taken off screen before the next opening.
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();

    goBack();
    // A "10001" answer to the first load gives one toast.
    server().setReplyJson("user/messageList", { { "errorcode", "10001" }, { "result", {} } });
    openMessages();
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "加载失败" });
    // Clearing the replies returns the list to the default three messages.
    server().clearReplies();
    pullDown();
    EXPECT_EQ(titles().size(), 3u) << "a pull down tries again";
}

TEST_F(MessageTest, RowsTouchedBeforeAFreshPageIsShownAreTheRowsOnScreen)
{
    // Ten messages, ids 1 to 10, so a row for 消息8 exists.
    server().setReplyJson("user/messageList", page(1, 10, 10));
    openMessages();
    ASSERT_TRUE(driver.sees("消息8"));

    // A pull down answers with a shorter list, which the table shows only half a second later.
    // A tap on a row in between opens the message on that row, even one past the new list's end.
    server().setReplyJson("user/messageList", page(100, 3, 3));
    driver.pullToRefresh(table());
    driver.settle();
    // Straight after the pull down the model still holds the ten rows shown.
    ASSERT_EQ(titles().size(), 10u) << "the rows on screen until the table shows the page";
    ASSERT_TRUE(driver.sees("消息8"));
    driver.tap("消息8");
    driver.settle();
    driver.advance(0.6);
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDNewsDetailViewController");
    auto detail = std::dynamic_pointer_cast<VDNewsDetailViewController>(driver.top());
    ASSERT_TRUE(detail && detail->newsModel);
    EXPECT_EQ(detail->newsModel->title, "消息8");
    goBack();
    // Once back, the table shows the three new messages.
    EXPECT_EQ(titles(), (std::vector<std::string> { "消息100", "消息101", "消息102" }));
    EXPECT_TRUE(driver.sees("消息102"));

    // A swipe on a row in between deletes that row's message, not the one now at its place.
    server().setReplyJson("user/messageList", page(200, 3, 3));
    driver.pullToRefresh(table());
    driver.settle();
    ASSERT_TRUE(driver.sees("消息101"));
    swipeDelete("消息101");
    driver.settle();
    auto deletes = server().requestsTo("user/removeMessage");
    ASSERT_EQ(deletes.size(), 1u);
    // The delete names id 101, the message shown on the swiped row, though the new page is already
    // in.
    EXPECT_EQ(deletes[0].params.at("Id"), "101");
    driver.advance(0.6);
    driver.settle();
    // Once the fresh page shows, the table holds only the 200 to 202 messages.
    EXPECT_EQ(titles(), (std::vector<std::string> { "消息200", "消息201", "消息202" }));
    EXPECT_TRUE(driver.sees("消息201"));
}

TEST_F(MessageTest, AMessageWhoseDeletionFailsComesBackOnceInItsPlace)
{
    // Five messages on two pages, both shown. The host deletes some (the replies held); a pull
    // down may bring page 0 meanwhile; then the server answers, the oldest deletion first or the
    // newest; then a pull up.
    struct Case {
        // `deleted` lists ids in swipe order, and `newestFirst` answers the held deletions newest
        // first.
        const char* what;
        std::vector<int> deleted;
        bool pullDownMeanwhile;
        bool newestFirst;
        devserver::Reply reply;
        // `afterAnswer` is the rows once the answers arrive, and `afterPullUp` is the rows after
        // the next page.
        std::vector<int> afterAnswer;
        std::vector<int> afterPullUp;
    };
    const devserver::Reply refused { 200, "application/json", R"({"errorcode":"00000:failed","result":{}})" };
    const devserver::Reply down { 500, "text/plain", "down" };
    const devserver::Reply accepted { 200, "application/json", R"({"errorcode":"00000:ok","result":{}})" };
    const Case cases[] = {
        { "the fifth, refused after a pull down", { 5 }, true, false, refused, { 1, 2, 3 }, { 1, 2, 3, 4, 5 } },
        { "the fifth, server down after a pull down", { 5 }, true, false, down, { 1, 2, 3 }, { 1, 2, 3, 4, 5 } },
        { "the fifth, accepted after a pull down", { 5 }, true, false, accepted, { 1, 2, 3 }, { 1, 2, 3, 4 } },
        { "the fifth, refused", { 5 }, false, false, refused, { 1, 2, 3, 4, 5 }, { 1, 2, 3, 4, 5 } },
        { "two, refused oldest first", { 2, 4 }, false, false, refused, { 1, 2, 3, 4, 5 }, { 1, 2, 3, 4, 5 } },
        { "two, refused newest first", { 2, 4 }, false, true, refused, { 1, 2, 3, 4, 5 }, { 1, 2, 3, 4, 5 } },
        { "two, server down newest first after a pull down", { 2, 4 }, true, true, down, { 1, 2, 3 }, { 1, 2, 3, 4, 5 } },
        { "two, refused oldest first after a pull down", { 4, 2 }, true, false, refused, { 1, 2, 3 }, { 1, 2, 3, 4, 5 } },
    };
    auto named = [](const std::vector<int>& ids) {
        std::vector<std::string> out;
        for (int id : ids)
            out.push_back("消息" + std::to_string(id));
        return out;
    };
    const std::vector<int> all { 1, 2, 3, 4, 5 };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().clearRequests();
        // Page 0 holds ids 1 to 3 and the pull up brings 4 and 5, so all five are shown.
        server().setReplyJson("user/messageList", pageOf(all, 0));
        openMessages();
        server().setReplyJson("user/messageList", pageOf(all, 1));
        pullUp(table());
        ASSERT_EQ(titles(), named(all));

        server().setReply("user/removeMessage", c.reply);
        driver.hold("user/removeMessage");
        for (int id : c.deleted) {
            swipeDelete("消息" + std::to_string(id));
            driver.settle();
        }
        // One held reply for each deletion.
        ASSERT_EQ(server().held().size(), c.deleted.size());
        if (c.pullDownMeanwhile) {
            server().setReplyJson("user/messageList", pageOf(all, 0));
            // The pull down keeps only page 0, so rows 4 and 5 leave the list.
            pullDown();
        }
        // Releases every deletion newest first; the release after it then has nothing left to
        // answer.
        if (c.newestFirst)
            for (size_t i = 0; i < c.deleted.size(); ++i)
                driver.releaseNewest("user/removeMessage");
        driver.release("user/removeMessage");
        driver.advance(0.6);
        driver.settle();
        EXPECT_EQ(titles(), named(c.afterAnswer));

        // The server now holds what it did not delete.
        std::vector<int> kept = all;
        // Only an accepted answer takes the deleted ids out of what the server holds. For example,
        // accepted on 5 leaves {1,2,3,4}, whose page 1 is just 4.
        if (c.reply.status == 200 && c.reply.body.find("00000:ok") != std::string::npos)
            std::erase_if(kept, [&](int id) { return std::find(c.deleted.begin(), c.deleted.end(), id) != c.deleted.end(); });
        // After a pull down, page 1 of the unchanged five brings 4 and 5 back.
        server().setReplyJson("user/messageList", pageOf(kept, 1));
        pullUp(table());
        EXPECT_EQ(titles(), named(c.afterPullUp));
        // Each title appears once: a row restored after a failed deletion is not added again by
        // the page that also lists it.
        for (int id : c.afterPullUp)
            EXPECT_EQ(driver.findAll("消息" + std::to_string(id)).size(), 1u) << id;
        // Each deleted id was sent exactly once.
        EXPECT_EQ(server().requestsTo("user/removeMessage").size(), c.deleted.size());
        // Leaves the list so the next case opens it afresh.
        goBack();
    }
}
