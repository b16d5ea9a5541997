#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The run loop on a virtual clock, as tests and the runner drive it.
void useVirtualClock()
{
    auto& loop = fnd::RunLoop::main();
    loop.reset();
    loop.adoptCurrentThread();
    loop.setClock(std::make_shared<fnd::VirtualClock>());
}

}

// Ten seconds of virtual time with 100 repeating timers (a splash countdown's 0.1 s, a banner's
// 5 s and everything between) and 100 views fading back and forth.
static void BM_RunLoopTimersAndAnimations(benchmark::State& state)
{
    useVirtualClock();
    auto& loop = fnd::RunLoop::main();
    auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
    std::vector<std::shared_ptr<ui::View>> views;
    for (int i = 0; i < 100; ++i) {
        auto v = std::make_shared<ui::View>(ui::Rect(i % 10 * 30, i / 10 * 30, 28, 28));
        window->addSubview(v);
        views.push_back(v);
    }
    long ticks = 0;
    std::vector<std::shared_ptr<fnd::Timer>> timers;
    for (int i = 0; i < 100; ++i) {
        double interval = 0.1 + 0.05 * i;
        timers.push_back(fnd::Timer::scheduled(interval, true, [&ticks](fnd::Timer&) { ++ticks; }));
    }
    // Each view keeps one animation running: when one ends the next starts.
    std::function<void(size_t, bool)> fade = [&](size_t i, bool out) {
        ui::View::animate(0.3 + 0.01 * static_cast<double>(i), [&, i, out] { views[i]->setAlpha(out ? 0.2 : 1.0); },
                          [&fade, i, out](bool finished) {
                              if (finished)
                                  fade(i, !out);
                          });
    };
    for (size_t i = 0; i < views.size(); ++i)
        fade(i, true);
    double shown = 0;
    for (auto _ : state) {
        // Reading what is on screen every frame is what the renderer does.
        for (int frame = 0; frame < 600; ++frame) {
            loop.advance(1.0 / 60);
            for (auto& v : views)
                shown += v->presentation().alpha;
        }
    }
    benchmark::DoNotOptimize(shown);
    state.counters["timer_fires"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
    for (auto& t : timers)
        t->invalidate();
    fade = nullptr;
    loop.reset();
}
BENCHMARK(BM_RunLoopTimersAndAnimations)->Unit(benchmark::kMillisecond);

// Starting and superseding animations: a dragged thumb starts one per movement.
static void BM_RunLoopAnimationSupersede(benchmark::State& state)
{
    useVirtualClock();
    auto& loop = fnd::RunLoop::main();
    auto thumb = std::make_shared<ui::View>(ui::Rect(0, 0, 28, 28));
    double x = 0;
    for (auto _ : state) {
        x = x > 100 ? 0 : x + 1;
        ui::View::animate(0.2, [&] { thumb->setCenter({ x, 14 }); }, [](bool) { });
        loop.runOnce();
    }
    loop.reset();
}
BENCHMARK(BM_RunLoopAnimationSupersede);

// ---- Tables -----------------------------------------------------------------------------------


namespace {

// A list screen's data: 1,000 rows of text in reusable cells.
struct BenchRows : ui::TableViewDataSource, ui::TableViewDelegate {
    std::vector<std::string> texts;
    explicit BenchRows(int n)
    {
        for (int i = 0; i < n; ++i)
            texts.push_back("第" + std::to_string(i) + "行");
    }
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(texts.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& p) override
    {
        auto cell = table.dequeueReusableCell("row");
        if (!cell)
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(texts[static_cast<size_t>(p.row)]);
        return cell;
    }
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 60; }
};

}

// A 1,000-row table scrolled from top to bottom in 10-point steps, as a finger drags it.
static void BM_TableScrollThousandRows(benchmark::State& state)
{
    useVirtualClock();
    auto rows = std::make_shared<BenchRows>(1000);
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 667));
    table->dataSource = rows;
    table->delegate = rows;
    table->reloadData();
    double bottom = table->contentSize().height - 667;
    for (auto _ : state) {
        for (double y = 0; y <= bottom; y += 10)
            table->setContentOffset({ 0, y });
        table->setContentOffset({ 0, 0 });
    }
    state.counters["cells_made"] = static_cast<double>(table->cellsCreated());
    fnd::RunLoop::main().reset();
}
BENCHMARK(BM_TableScrollThousandRows)->Unit(benchmark::kMillisecond);

// Reloading a 1,000-row table: every height asked again, a screenful of cells rebuilt.
static void BM_TableReloadThousandRows(benchmark::State& state)
{
    useVirtualClock();
    auto rows = std::make_shared<BenchRows>(1000);
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 667));
    table->dataSource = rows;
    table->delegate = rows;
    for (auto _ : state)
        table->reloadData();
    benchmark::DoNotOptimize(table->visibleCells().size());
    fnd::RunLoop::main().reset();
}
BENCHMARK(BM_TableReloadThousandRows)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
