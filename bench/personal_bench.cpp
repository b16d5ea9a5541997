// The personal-centre tab coming on screen for the first time: the view is built, the header
// asks the image loader for the avatar, and the tab asks the server for the unread count and the
// balance (after the day's date for the token); the bench ends when all three answers are in and
// shown. Each pass starts from a fresh screen and empty image caches, as a user's first visit.
//
// The figure is the main thread's CPU time: what the app itself spends building, signing,
// parsing and laying out. Waiting for the network, and the HTTP worker and server threads, are
// not counted.
#include "MainThreadBench.h"

#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "personal/VDMyselfViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::server;
using bench::threadSeconds;

void BM_PersonalTabFirstAppearance(benchmark::State& state)
{
    auto& srv = server();
    auto& loop = fnd::RunLoop::main();
    loop.adoptCurrentThread();
    auto app = AppDelegate::shared();
    app->userModel = std::make_shared<VDUserModel>();
    app->userModel->uid = "10086";
    app->userModel->nickname = "小薇主播";
    app->userModel->phone = "13800138000";
    app->userModel->headpic = srv.url() + "/img/head.png";
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    app->window = window;
    auto& loader = outside::ImageLoader::shared();

    int incomplete = 0;
    for (auto _ : state) {
        loader.clearMemory();
        loader.clearDisk();
        const size_t asked = srv.requestsTo("user/getMemberChange").size();

        const double start = threadSeconds();
        auto screen = std::make_shared<VDMyselfViewController>();
        auto navigation = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        ui::Window::layoutAllWindows();
        // The waits block in poll(): they cost no CPU time of this thread.
        loop.runUntil([&] { return srv.requestsTo("user/getMemberChange").size() > asked; }, 10);
        loop.settle(10);
        ui::Window::layoutAllWindows();
        const double spent = threadSeconds() - start;

        if (screen->unreadCount() != "2" || screen->balanceText() != "1234.50"
            || !loader.imageFromMemory(*app->userModel->headpic))
            ++incomplete;
        state.SetIterationTime(spent);
        window->setRootViewController(nullptr);
    }
    state.counters["incomplete"] = incomplete;
    app->window.reset();
}
BENCHMARK(BM_PersonalTabFirstAppearance)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}

BENCHMARK_MAIN();
