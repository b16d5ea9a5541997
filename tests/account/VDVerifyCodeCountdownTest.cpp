#include "account/VDVerifyCodeCountdown.h"

#include "common/ColorAddition.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

class VDVerifyCodeCountdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
        for (auto* field : { &phone, &code, &password }) {
            *field = std::make_shared<ui::TextField>(ui::Rect(20, 100, 300, 40));
            window->addSubview(*field);
        }
        button = std::make_shared<ui::Button>();
        send = std::make_shared<ui::Button>();
        window->addSubview(button);
        countdown = VDVerifyCodeCountdown::create({ phone, code, password, button });
        button->setTitle(VDVerifyCodeCountdown::getCodeTitle);
    }
    void TearDown() override
    {
        countdown.reset();
        window.reset();
        fnd::RunLoop::main().reset();
    }
    // A user's edit of one field, then the screen's filter as the text-change notice runs it.
    void edit(const std::shared_ptr<ui::TextField>& field, const std::string& text)
    {
        field->setText("");
        field->userPasteText(text);
        countdown->filterFields(*window, *password);
    }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TextField> phone, code, password;
    std::shared_ptr<ui::Button> button, send;
    std::shared_ptr<VDVerifyCodeCountdown> countdown;
};

}

TEST_F(VDVerifyCodeCountdownTest, FieldFilter)
{
    struct Case {
        const char* field;
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        { "phone", "138 0013.8000", "13800138000" },
        { "phone", "1380013800a", "1380013800" },
        { "phone", "138a0013800", "1380013800" },
        { "phone", "138001380001", "13800138000" },
        { "phone", "１３８", "" },
        { "code", "12 3.456", "123456" },
        { "code", "1234567", "123456" },
        { "code", "ab&c=d", "ab&c=d" },
        { "password", "abcdefghijklmnop", "abcdefghijklmnop" },
        { "password", "abcdefghijklmnopq", "abcdefghijklmnop" },
        { "password", "密码密码密码密码密码密码密码密码密码", "密码密码密码密码密码密码密码密码" },
    };
    for (const auto& c : cases) {
        auto field = std::string(c.field) == "phone" ? phone : std::string(c.field) == "code" ? code : password;
        edit(field, c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.field << " " << c.typed;
    }
}

TEST_F(VDVerifyCodeCountdownTest, CutsEndEditing)
{
    phone->userInsertText("13800138000");
    countdown->filterFields(*window, *password);
    EXPECT_TRUE(phone->isFirstResponder());
    phone->userInsertText("9");
    countdown->filterFields(*window, *password);
    EXPECT_EQ(phone->text(), "13800138000");
    EXPECT_FALSE(phone->isFirstResponder());

    password->userInsertText("abcdefghijklmnopq");
    countdown->filterFields(*window, *password);
    EXPECT_FALSE(password->isFirstResponder());
}

TEST_F(VDVerifyCodeCountdownTest, CountsDownFromSixtyOnTheClock)
{
    edit(phone, "13800138000");
    countdown->codeSent(phone->text());
    EXPECT_EQ(countdown->pastPhone(), "13800138000");
    EXPECT_TRUE(countdown->isCounting());
    EXPECT_FALSE(countdown->mayRequestCode());

    fnd::RunLoop::main().advance(0.5);
    EXPECT_EQ(button->currentTitle(), "获取验证码");
    for (int left = 59; left >= 1; --left) {
        fnd::RunLoop::main().advance(1);
        ASSERT_EQ(button->currentTitle(), "剩余" + std::to_string(left) + "秒");
        ASSERT_EQ(button->backgroundColor(), ui::Color::lightGray());
    }
    fnd::RunLoop::main().advance(1);
    EXPECT_EQ(button->currentTitle(), "获取验证码");
    EXPECT_EQ(button->backgroundColor(), colorWithHexString("f14b83"));
    EXPECT_FALSE(countdown->isCounting());
    EXPECT_EQ(countdown->secondTime(), 60);
    EXPECT_TRUE(countdown->mayRequestCode());
}

TEST_F(VDVerifyCodeCountdownTest, AnotherNumberShowsTheRestingLookWhileTheCountGoesOn)
{
    edit(phone, "13800138000");
    countdown->codeSent(phone->text());
    fnd::RunLoop::main().advance(5.5);
    EXPECT_EQ(button->currentTitle(), "剩余55秒");

    edit(phone, "13800138001");
    EXPECT_EQ(button->currentTitle(), "获取验证码");
    EXPECT_TRUE(countdown->mayRequestCode());
    fnd::RunLoop::main().advance(1);
    EXPECT_EQ(button->currentTitle(), "获取验证码");

    edit(phone, "13800138000");
    fnd::RunLoop::main().advance(1);
    EXPECT_EQ(button->currentTitle(), "剩余53秒");

    // A new code restarts the count at 60.
    countdown->codeSent(phone->text());
    fnd::RunLoop::main().advance(1);
    EXPECT_EQ(button->currentTitle(), "剩余59秒");
}

TEST_F(VDVerifyCodeCountdownTest, SendButtonRule)
{
    struct Case {
        bool codeSent;
        std::string phone, code, password;
        bool enabled;
    };
    const Case cases[] = {
        { false, "13800138000", "123456", "abcdef", false },
        { true, "13800138000", "123456", "abcdef", true },
        { true, "13800138000", "12345", "abcdef", false },
        { true, "13800138000", "123456", "abcde", false },
        { true, "13800138001", "123456", "abcdef", false },
        { true, "13800138000", "123456", "abcdefghijklmnop", true },
    };
    for (const auto& c : cases) {
        countdown = VDVerifyCodeCountdown::create({ phone, code, password, button });
        edit(phone, "13800138000");
        if (c.codeSent)
            countdown->codeSent(phone->text());
        edit(phone, c.phone);
        edit(code, c.code);
        edit(password, c.password);
        countdown->updateSendButton(*send);
        EXPECT_EQ(send->isEnabled(), c.enabled) << c.phone << " " << c.code << " " << c.password;
        EXPECT_EQ(send->backgroundColor(), colorWithHexString(c.enabled ? "f14b83" : "cccccc"));
    }
}

TEST_F(VDVerifyCodeCountdownTest, PhoneProblems)
{
    edit(phone, "");
    EXPECT_EQ(countdown->phoneProblem(), "请输入手机号码");
    edit(phone, "1380013800");
    EXPECT_EQ(countdown->phoneProblem(), "请输入正确手机号码");
    edit(phone, "13800138000");
    EXPECT_EQ(countdown->phoneProblem(), std::nullopt);
}

TEST_F(VDVerifyCodeCountdownTest, GoingAwayStopsTheTimer)
{
    edit(phone, "13800138000");
    countdown->codeSent(phone->text());
    countdown.reset();
    fnd::RunLoop::main().advance(3);
    EXPECT_EQ(button->currentTitle(), "获取验证码");
}
