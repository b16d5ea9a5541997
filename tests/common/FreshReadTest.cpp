#include "common/FreshRead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FreshReadTest, TheNewestAcceptedAnswerHasTheLastWord)
{
    // Three requests go out (setting "a", "b", "c"); their answers come back in the case's
    // order, each accepted or refused. A refused answer is not offered to the read.
    struct Answer {
        int request;
        bool accepted;
        bool taken;
        const char* after;
    };
    struct Case {
        const char* name;
        std::vector<Answer> answers;
    } cases[] = {
        { "in order, all accepted", { { 1, true, true, "a" }, { 2, true, true, "b" }, { 3, true, true, "c" } } },
        { "backwards, all accepted", { { 3, true, true, "c" }, { 2, true, false, "c" }, { 1, true, false, "c" } } },
        { "all refused", { { 2, false, false, "start" }, { 1, false, false, "start" }, { 3, false, false, "start" } } },
        { "the newest refused", { { 1, true, true, "a" }, { 3, false, false, "a" }, { 2, true, true, "b" } } },
        { "an older one after a newer", { { 2, true, true, "b" }, { 1, true, false, "b" }, { 3, false, false, "b" } } },
    };
    const char* values[] = { "", "a", "b", "c" };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRead read;
        std::string value = "start";
        std::vector<FreshRead::Ticket> tickets { {} };
        for (int i = 1; i <= 3; ++i)
            tickets.push_back(read.ask());
        for (const auto& answer : c.answers) {
            SCOPED_TRACE(answer.request);
            const bool taken = answer.accepted && read.take(tickets[static_cast<size_t>(answer.request)]) == FreshRead::Verdict::Take;
            if (taken)
                value = values[answer.request];
            EXPECT_EQ(taken, answer.taken);
            EXPECT_EQ(value, answer.after);
        }
    }
}

TEST(FreshReadTest, AnAnswerToNoRequestIsNotTaken)
{
    FreshRead read;
    EXPECT_EQ(read.take({}), FreshRead::Verdict::Drop);
    EXPECT_EQ(read.take({ 1, 0 }), FreshRead::Verdict::Drop) << "nothing asked yet";
    const auto ticket = read.ask();
    EXPECT_EQ(read.take(ticket), FreshRead::Verdict::Take);
    EXPECT_EQ(read.take(ticket), FreshRead::Verdict::Drop) << "the same answer twice";
    EXPECT_EQ(read.lastTaken(), ticket.serial);
}

TEST(FreshReadTest, AReadAskedBeforeAnAcceptedChangeToItIsAskedAgainOnce)
{
    FreshRead cards(ServerData::Cards);
    FreshRead balance(ServerData::Balance | ServerData::Messages);
    const auto cardsBefore = cards.ask();
    const auto balanceBefore = balance.ask();
    const auto older = cards.ask();
    ServerChanges::handled(ServerData::Cards | ServerData::User);
    EXPECT_EQ(balance.take(balanceBefore), FreshRead::Verdict::Take) << "a change to something else";
    EXPECT_EQ(cards.take(older), FreshRead::Verdict::AskAgain);
    const auto after = cards.ask();
    EXPECT_EQ(cards.take(cardsBefore), FreshRead::Verdict::Drop) << "the one asked again is out";
    EXPECT_EQ(cards.take(after), FreshRead::Verdict::Take);

    const auto sent = balance.ask();
    ServerChanges::handled(ServerData::Messages);
    EXPECT_EQ(balance.take(sent), FreshRead::Verdict::AskAgain) << "any of what it shows";
    ServerChanges::handled(ServerData::None);
    const auto fresh = balance.ask();
    ServerChanges::handled(ServerData::None);
    EXPECT_EQ(balance.take(fresh), FreshRead::Verdict::Take) << "a change of nothing it shows";
}
