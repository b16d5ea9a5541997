// What a host waits for in the wallet, each pass on a fresh screen with a reply it has not seen:
// - the balance screen's month: the screen is built, asks for the month's income per platform,
//   parses the reply, turns the totals into whole-percent shares (largest remainder over integer
//   cents), builds the pie with its slice labels and legend, and the screen is drawn;
// - the income detail's first page: the screen asks for the records, parses twenty of them, lays
//   out the rows, loads the platforms' icons from the server and is drawn.
//
// The figure is the main thread's CPU time: building, signing, parsing, laying out, decoding the
// icons and drawing the screen to a picture at twice the point size ("draw_ms" is the drawing's
// part). Waiting for the network, and the HTTP worker and server threads, are not counted.
#include "MainThreadBench.h"

#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "wallet/VDBalanceViewController.h"
#include "wallet/VDIncomeDetailViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

using bench::server;
using bench::threadSeconds;

// "12.34" for 1234 cents, "-12.34" for an expense.
std::string moneyText(long cents, bool expense = false)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld.%02ld", expense ? "-" : "", cents / 100, cents % 100);
    return text;
}

// A signed-in host with a window, in which each pass shows a new screen and draws it.
class WalletScreens {
public:
    explicit WalletScreens(benchmark::State& state)
        : m_state(state)
    {
        server();
        fnd::RunLoop::main().adoptCurrentThread();
        auto app = AppDelegate::shared();
        app->userModel = std::make_shared<VDUserModel>();
        app->userModel->uid = "10086";
        app->userModel->bankbind = "1";
        m_window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        m_window->makeKeyAndVisible();
        app->window = m_window;
    }
    ~WalletScreens()
    {
        m_state.counters["incomplete"] = m_incomplete;
        m_state.counters["draw_ms"] = benchmark::Counter(m_drawing * 1000, benchmark::Counter::kAvgIterations);
        AppDelegate::shared()->window.reset();
    }

    // One pass: `screen` shown, `waitUntilShown` run (its waits block in poll() and cost no CPU
    // time of this thread), the window drawn; `complete` says whether all arrived.
    void pass(const std::shared_ptr<ui::ViewController>& screen, const std::function<void()>& waitUntilShown,
              const std::function<bool()>& complete)
    {
        const double start = threadSeconds();
        m_window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        ui::Window::layoutAllWindows();
        waitUntilShown();
        fnd::RunLoop::main().settle(10);
        ui::Window::layoutAllWindows();
        const double drawStart = threadSeconds();
        auto picture = m_renderer.imageOfWindow(*m_window);
        const double end = threadSeconds();
        m_drawing += end - drawStart;
        if (!picture || !complete())
            ++m_incomplete;
        m_state.SetIterationTime(end - start);
        m_window->setRootViewController(nullptr);
    }

private:
    benchmark::State& m_state;
    std::shared_ptr<ui::Window> m_window;
    render::Renderer m_renderer;
    int m_incomplete = 0;
    double m_drawing = 0;
};

// A month's income of `platforms` platforms; `pass` makes every pass's totals its own.
fnd::Value incomeAnalysisReply(int platforms, int pass)
{
    fnd::Value result = fnd::Value::array();
    for (int i = 0; i < platforms; ++i)
        result.push_back({ { "platName", "平台" + std::to_string(i + 1) + "直播" },
                           { "totalMoney", moneyText(5000 + (static_cast<long>(pass) * 7919 + i * 104729) % 900000) } });
    return { { "errorcode", "00000:ok" }, { "result", result } };
}

void BM_BalanceMonthFromAFreshReply(benchmark::State& state)
{
    WalletScreens screens(state);
    const size_t platforms = static_cast<size_t>(state.range(0));
    int pass = 0;
    for (auto _ : state) {
        server().setReplyJson("Platform/IncomeAnalysis", incomeAnalysisReply(static_cast<int>(platforms), ++pass));
        auto screen = std::make_shared<VDBalanceViewController>();
        screen->wallet = "1234.50";
        auto arrived = [&] { return screen->records().size() == platforms; };
        screens.pass(screen, [&] { fnd::RunLoop::main().runUntil(arrived, 10); }, arrived);
    }
}
BENCHMARK(BM_BalanceMonthFromAFreshReply)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

constexpr size_t recordsPerPage = 20;
constexpr int iconCount = 5;

std::string iconUrl(int i)
{
    return server().url() + "/img/platform" + std::to_string(i % iconCount + 1) + ".png";
}

// The first page of a host's records: income from five platforms and a withdrawal now and then.
fnd::Value moneyDetailReply(int pass)
{
    fnd::Value result = fnd::Value::array();
    for (int i = 0; i < static_cast<int>(recordsPerPage); ++i) {
        const bool withdrawal = i % 6 == 5;
        result.push_back({ { "iconUrl", iconUrl(i) },
                           { "platName", withdrawal ? "提现" : "平台" + std::to_string(i % iconCount + 1) + "直播" },
                           { "addTime", "2016-03-" + std::to_string(10 + i % 18) },
                           { "totalMoney", moneyText((static_cast<long>(pass) * 7919 + i * 104729) % 500000, withdrawal) } });
    }
    return { { "errorcode", "00000:ok" }, { "result", result }, { "total", "200" } };
}

void BM_IncomeDetailFirstPage(benchmark::State& state)
{
    WalletScreens screens(state);
    auto& loader = outside::ImageLoader::shared();
    auto iconsLoaded = [&] {
        for (int i = 0; i < iconCount; ++i)
            if (!loader.imageFromMemory(iconUrl(i)))
                return false;
        return true;
    };
    int pass = 0;
    for (auto _ : state) {
        server().setReplyJson("bank/moneyDetail", moneyDetailReply(++pass));
        loader.clearMemory();
        loader.clearDisk();
        auto screen = std::make_shared<VDIncomeDetailViewController>();
        auto waitUntilShown = [&] {
            fnd::RunLoop::main().runUntil([&] { return screen->records().size() == recordsPerPage; }, 10);
            ui::Window::layoutAllWindows();
            fnd::RunLoop::main().runUntil(iconsLoaded, 10);
        };
        screens.pass(screen, waitUntilShown, [&] { return screen->records().size() == recordsPerPage && iconsLoaded(); });
    }
}
BENCHMARK(BM_IncomeDetailFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

}

BENCHMARK_MAIN();
