// Activities and news: the news list of 10^4 items grouped into days as the news tab receives
// it.

#include "news/VDZhuboNewsModel.h"

#include "platform/foundation/Value.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A "activity/NewList" reply of `items` news items, four a day, as the server sends it.
std::string newsReplyText(int items)
{
    fnd::Value result = fnd::Value::array();
    for (int first = 0; first < items; first += 4) {
        const std::string day = "2016-" + std::to_string(1 + first / 4 / 28 % 12) + "-" + std::to_string(1 + first / 4 % 28);
        fnd::Value dayNews = fnd::Value::array();
        for (int i = first; i < first + 4 && i < items; ++i)
            dayNews.push_back({ { "Id", std::to_string(i) }, { "addTime", day },
                { "imageUrl", "http://img.vardly.com/news/" + std::to_string(i) + ".png" },
                { "title", "新人主播如何提升人气 第" + std::to_string(i) + "期" } });
        result.push_back({ { "Id", "" }, { "addTime", day }, { "imageUrl", "" }, { "title", "" }, { "dayNews", dayNews } });
    }
    return fnd::Value { { "errorcode", "00000:ok" }, { "result", result }, { "count", std::to_string(result.size()) } }.dump();
}

// What the tab pays for a reply that has arrived: the text parsed, then the day groups made.
void BM_NewsReplyParsedAndGroupedIntoDays(benchmark::State& state)
{
    const std::string text = newsReplyText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fnd::Value reply = fnd::Value::parse(text);
        auto days = VDZhuboNewsModel::dayGroupsFromResult(reply["result"]);
        benchmark::DoNotOptimize(days.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_NewsReplyParsedAndGroupedIntoDays)->Arg(10000)->Unit(benchmark::kMillisecond);

// The grouping alone, on a parsed reply (the models are made afresh each time).
void BM_NewsItemsGroupedIntoDays(benchmark::State& state)
{
    const fnd::Value reply = fnd::Value::parse(newsReplyText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto days = VDZhuboNewsModel::dayGroupsFromResult(reply.at("result"));
        benchmark::DoNotOptimize(days.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NewsItemsGroupedIntoDays)->Arg(10000)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
