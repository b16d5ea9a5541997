/*
 * Checks that RequestLog::maskedUrl replaces every query value with *** except those of a fixed
 * set of ids, pages and choices. Also checks that a request sent with debug on logs its date and
 * masked URL to stderr, and that with debug off it logs nothing.
 */
#include "net/RequestLog.h"

#include "devserver/DevServer.h"
#include "net/KelHttpRequest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(RequestLog, SecretQueryValuesAreMasked)
{
    // Each pair is a URL and its logged form. The list covers login, password change, withdrawal,
    // registration and account binding. It adds edge cases: a query that starts with & and has no
    // ?, an empty value, a member with no = sign, which stays as it is, and a URL with no query,
    // which is left unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "http://h/user/memberlogin?phone=138&pwd=e10adc&token=abc",
          "http://h/user/memberlogin?phone=***&pwd=***&token=***" },
        { "http://h/user/changePwd?uid=1&oldpwd=a&newpwd=b&token=c",
          "http://h/user/changePwd?uid=1&oldpwd=***&newpwd=***&token=***" },
        { "http://h/wallet/withdraw?cashPwd=x&cardNum=622&IDCardNum=110&cardId=9&money=10",
          "http://h/wallet/withdraw?cashPwd=***&cardNum=***&IDCardNum=***&cardId=***&money=***" },
        { "http://h/user/reg?phone=1&code=1234&getpasswrod=p", "http://h/user/reg?phone=***&code=***&getpasswrod=***" },
        { "http://h/platform/getBanner?token=abc", "http://h/platform/getBanner?token=***" },
        // Who the host is stays out of the log too.
        { "http://h/bank/bindAliPay?uId=7&alipayName=%E5%BC%A0&alipayNum=a%40b.cn&trueName=%E5%BC%A0&token=t",
          "http://h/bank/bindAliPay?uId=7&alipayName=***&alipayNum=***&trueName=***&token=***" },
        { "http://h/platform/modifyAnchorInfo?uId=7&name=%E5%BC%A0&phone=13800138000&cardId=1&type=QQ&contact=12345",
          "http://h/platform/modifyAnchorInfo?uId=7&name=***&phone=***&cardId=***&type=QQ&contact=***" },
        { "http://h/bank/bindBankCard?uId=7&bankName=ICBC&cardName=%E5%BC%A0&cardNum=6222&openAddress=x",
          "http://h/bank/bindBankCard?uId=7&bankName=***&cardName=***&cardNum=***&openAddress=***" },
        { "http://h/bank/forgetCashPwd?uId=7&name=%E5%BC%A0&IDCardNum=1", "http://h/bank/forgetCashPwd?uId=7&name=***&IDCardNum=***" },
        // A member the app does not know is masked until it is known to be harmless.
        { "http://h/a?nickName=x&username=y&phoneCode=z", "http://h/a?nickName=***&username=***&phoneCode=***" },
        { "http://h/path&token=abc", "http://h/path&token=***" },
        { "http://h/a?uIdx=1&xuId=2&UID=3&uId=4&code", "http://h/a?uIdx=***&xuId=***&UID=***&uId=4&code" },
        { "http://h/a?pwd=", "http://h/a?pwd=***" },
        { "http://h/plain", "http://h/plain" },
    };
    // Member names are matched exactly and by case: uIdx, xuId and UID are masked while uId keeps
    // its value.
    for (const auto& [url, masked] : cases)
        EXPECT_EQ(RequestLog::maskedUrl(url), masked);
}

// Every member the app puts into a query: shown only when it carries an id, a page or a fixed
// choice; masked when the host typed it or it names the host.
TEST(RequestLog, EveryMemberTheAppSendsIsShownOnlyWhenItNamesNoHost)
{
    // The bool says whether the member's value must come out as ***.
    const std::pair<const char*, bool> members[] = {
        // typed by the host, or naming the host
        { "phone", true }, { "code", true }, { "pwd", true }, { "oldpwd", true }, { "newpwd", true },
        { "cashPwd", true }, { "getpasswrod", true }, { "name", true }, { "trueName", true },
        { "nickName", true }, { "sex", true }, { "cardName", true }, { "cardNum", true },
        { "IDCardNum", true }, { "cardId", true }, { "bankName", true }, { "openAddress", true },
        { "alipayName", true }, { "alipayNum", true }, { "contact", true }, { "information", true },
        { "content", true }, { "moeny", true }, { "phoneCode", true }, { "token", true },
        // ids, pages and fixed choices
        { "uId", false }, { "uid", false }, { "Id", false }, { "vId", false }, { "actId", false },
        { "platId", false }, { "platid", false }, { "bId", false }, { "num", false }, { "year", false },
        { "month", false }, { "type", false }, { "videoTime", false }, { "device", false }, { "vision", false },
    };
    for (const auto& [key, masked] : members) {
        SCOPED_TRACE(key);
        // The value mixes a percent-encoded character, letters and digits, so a shown value proves
        // the raw text is kept whole. The trailing token proves masking goes on past the member
        // under test.
        const std::string value = "%E5%BC%A0x1";
        const std::string url = "http://h/p?" + std::string(key) + "=" + value + "&token=t";
        EXPECT_EQ(RequestLog::maskedUrl(url),
                  "http://h/p?" + std::string(key) + "=" + (masked ? "***" : value) + "&token=***");
    }
}

TEST(RequestLog, DebugLinesGoToStderrOnlyWhenDebugIsOn)
{
    // The shared settings are copied before the dev server is applied to them and before the loop
    // changes debug. The copy is put back at the end, so later tests start from the same settings.
    fnd::RunLoop::main().adoptCurrentThread();
    auto saved = fnd::Settings::shared();
    devserver::DevServer server;
    server.start();
    server.applyToSettings();
    // A fixed Date header makes the logged time known: 06 Nov 1994 is logged as the line "time ==
    // 19941106".
    server.setDateHeader("Sun, 06 Nov 1994 08:49:37 GMT");

    for (bool debug : { true, false }) {
        SCOPED_TRACE(debug);
        fnd::Settings::shared().debug = debug;
        testing::internal::CaptureStderr();
        // With null callbacks only the log lines matter. Settling the main run loop lets the
        // request complete before the stderr capture stops.
        KelHttpRequest::get("user/memberlogin?phone=13800138000&pwd=e10adc3949ba59ab", {}, nullptr, nullptr);
        fnd::RunLoop::main().settle(10);
        std::string log = testing::internal::GetCapturedStderr();
        if (debug) {
            EXPECT_NE(log.find("time == 19941106\n"), std::string::npos) << log;
            // The expected URL ends in token=***, which the request adds though the path has none.
            // The checks below make sure neither the raw password nor the phone number appears
            // anywhere in the log.
            EXPECT_NE(log.find("url == " + server.url() + "/user/memberlogin?phone=***&pwd=***&token=***\n"),
                      std::string::npos)
                << log;
            EXPECT_EQ(log.find("e10adc"), std::string::npos);
            EXPECT_EQ(log.find("13800138000"), std::string::npos);
        } else {
            // With debug off nothing reaches stderr, not even the masked lines.
            EXPECT_EQ(log, "");
        }
    }
    fnd::Settings::shared() = saved;
}

}
