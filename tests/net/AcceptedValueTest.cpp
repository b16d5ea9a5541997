#include "net/AcceptedValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(AcceptedValueTest, TheNewestAcceptedAnswerHasTheLastWord)
{
    // Three requests go out (tickets 1, 2, 3, setting "a", "b", "c"); their answers come back in
    // the case's order, each accepted or refused.
    struct Answer {
        int ticket;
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
        AcceptedValue<std::string> value("start");
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(value.ask(), static_cast<AcceptedValue<std::string>::Ticket>(i));
        for (const auto& answer : c.answers) {
            SCOPED_TRACE(answer.ticket);
            const bool taken = answer.accepted && value.accept(answer.ticket, values[answer.ticket]);
            EXPECT_EQ(taken, answer.taken);
            EXPECT_EQ(value.value(), answer.after);
        }
    }
}

TEST(AcceptedValueTest, AnAnswerToNoRequestIsNotTaken)
{
    AcceptedValue<int> value(7);
    EXPECT_FALSE(value.accept(0, 1));
    EXPECT_FALSE(value.accept(1, 1)) << "nothing asked yet";
    const auto ticket = value.ask();
    EXPECT_TRUE(value.accept(ticket, 2));
    EXPECT_FALSE(value.accept(ticket, 3)) << "the same answer twice";
    EXPECT_EQ(value.value(), 2);
    EXPECT_EQ(value.lastAccepted(), ticket);
    EXPECT_EQ(value.lastAsked(), ticket);
}
