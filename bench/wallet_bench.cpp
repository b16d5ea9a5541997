// What a host waits for in the wallet, each pass on a fresh screen with a reply it has not seen:
// - the balance screen's month: the screen is built, asks for the month's income per platform,
//   parses the reply, turns the totals into whole-percent shares (largest remainder over integer
//   cents), builds the pie with its slice labels and legend, and the screen is drawn;
// - the income detail's first page: the screen asks for the records, parses twenty of them, lays
//   out the rows, loads the platforms' icons from the server and is drawn.
//
// The figure is the main thread's CPU time: building, signing, parsing, laying out, decoding the
// icons and drawing the screen to a picture at twice the point size. Waiting for the network,
// and the HTTP worker and server threads, are not counted.
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "devserver/DevServer.h"
#include "wallet/VDBalanceViewController.h"
#include "wallet/VDIncomeDetailViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/outside/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace {

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

devserver::DevServer& server()
{
    static auto instance = [] {
        auto& settings = fnd::Settings::shared();
        settings.data_dir = (std::filesystem::temp_directory_path() / "vardly-wallet-bench").string();
        auto s = std::make_unique<devserver::DevServer>();
        s->start();
        s->applyToSettings();
        return s;
    }();
    return *instance;
}

// A signed-in host with a window to show the screens in.
std::shared_ptr<ui::Window> signedInWindow()
{
    auto app = AppDelegate::shared();
    app->userModel = std::make_shared<VDUserModel>();
    app->userModel->uid = "10086";
    app->userModel->bankbind = "1";
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    app->window = window;
    return window;
}

// A month's income of `platforms` platforms; `pass` makes every pass's totals its own.
fnd::Value incomeAnalysisReply(int platforms, int pass)
{
    fnd::Value result = fnd::Value::array();
    for (int i = 0; i < platforms; ++i) {
        const long cents = 5000 + (static_cast<long>(pass) * 7919 + i * 104729) % 900000;
        result.push_back({ { "platName", "平台" + std::to_string(i + 1) + "直播" },
                           { "totalMoney", std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10) } });
    }
    return { { "errorcode", "00000:ok" }, { "result", result } };
}

void BM_BalanceMonthFromAFreshReply(benchmark::State& state)
{
    auto& srv = server();
    auto& loop = fnd::RunLoop::main();
    loop.adoptCurrentThread();
    auto window = signedInWindow();
    const int platforms = static_cast<int>(state.range(0));
    render::Renderer renderer;

    int pass = 0, incomplete = 0;
    double drawing = 0;
    for (auto _ : state) {
        srv.setReplyJson("Platform/IncomeAnalysis", incomeAnalysisReply(platforms, ++pass));

        const double start = threadSeconds();
        auto screen = std::make_shared<VDBalanceViewController>();
        screen->wallet = "1234.50";
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        ui::Window::layoutAllWindows();
        // The waits block in poll(): they cost no CPU time of this thread.
        loop.runUntil([&] { return static_cast<int>(screen->records().size()) == platforms; }, 10);
        loop.settle(10);
        ui::Window::layoutAllWindows();
        const double drawStart = threadSeconds();
        auto picture = renderer.imageOfWindow(*window);
        const double spent = threadSeconds() - start;
        drawing += threadSeconds() - drawStart;

        if (static_cast<int>(screen->records().size()) != platforms || !picture)
            ++incomplete;
        state.SetIterationTime(spent);
        window->setRootViewController(nullptr);
    }
    state.counters["incomplete"] = incomplete;
    // Of each pass, the milliseconds spent drawing the screen to its picture.
    state.counters["draw_ms"] = benchmark::Counter(drawing * 1000, benchmark::Counter::kAvgIterations);
    AppDelegate::shared()->window.reset();
}
BENCHMARK(BM_BalanceMonthFromAFreshReply)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

constexpr int recordsPerPage = 20;
constexpr int iconCount = 5;

std::string iconUrl(int i)
{
    return server().url() + "/img/platform" + std::to_string(i % iconCount + 1) + ".png";
}

// The first page of a host's records: income from five platforms and a withdrawal now and then.
fnd::Value moneyDetailReply(int pass)
{
    fnd::Value result = fnd::Value::array();
    for (int i = 0; i < recordsPerPage; ++i) {
        const long cents = (static_cast<long>(pass) * 7919 + i * 104729) % 500000;
        const bool withdrawal = i % 6 == 5;
        result.push_back({ { "iconUrl", iconUrl(i) },
                           { "platName", withdrawal ? "提现" : "平台" + std::to_string(i % iconCount + 1) + "直播" },
                           { "addTime", "2016-03-" + std::to_string(10 + i % 18) },
                           { "totalMoney", (withdrawal ? "-" : "") + std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10)
                                               + std::to_string(cents % 10) } });
    }
    return { { "errorcode", "00000:ok" }, { "result", result }, { "total", "200" } };
}

void BM_IncomeDetailFirstPage(benchmark::State& state)
{
    auto& srv = server();
    auto& loop = fnd::RunLoop::main();
    loop.adoptCurrentThread();
    auto window = signedInWindow();
    auto& loader = outside::ImageLoader::shared();
    render::Renderer renderer;
    auto iconsShown = [&] {
        for (int i = 0; i < iconCount; ++i)
            if (!loader.imageFromMemory(iconUrl(i)))
                return false;
        return true;
    };

    int pass = 0, incomplete = 0;
    double drawing = 0;
    for (auto _ : state) {
        srv.setReplyJson("bank/moneyDetail", moneyDetailReply(++pass));
        loader.clearMemory();
        loader.clearDisk();

        const double start = threadSeconds();
        auto screen = std::make_shared<VDIncomeDetailViewController>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        ui::Window::layoutAllWindows();
        loop.runUntil([&] { return screen->records().size() == recordsPerPage; }, 10);
        ui::Window::layoutAllWindows();
        loop.runUntil(iconsShown, 10);
        loop.settle(10);
        ui::Window::layoutAllWindows();
        const double drawStart = threadSeconds();
        auto picture = renderer.imageOfWindow(*window);
        const double spent = threadSeconds() - start;
        drawing += threadSeconds() - drawStart;

        if (screen->records().size() != recordsPerPage || !iconsShown() || !picture)
            ++incomplete;
        state.SetIterationTime(spent);
        window->setRootViewController(nullptr);
    }
    state.counters["incomplete"] = incomplete;
    // Of each pass, the milliseconds spent drawing the screen to its picture.
    state.counters["draw_ms"] = benchmark::Counter(drawing * 1000, benchmark::Counter::kAvgIterations);
    AppDelegate::shared()->window.reset();
}
BENCHMARK(BM_IncomeDetailFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

}

BENCHMARK_MAIN();
