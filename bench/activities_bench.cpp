// Activities and news: the news list of 10^4 items grouped into days as the news tab receives
// it, and a video's list of 10^4 comments turned into rows and bullet comments and prepared for
// the overlay, as the video screen does when its comment list arrives.

#include "activities/VideoComments.h"
#include "news/VDZhuboNewsModel.h"

#include "platform/foundation/Value.h"
#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

// A "activity/commentList" reply of `count` comments spread over ten minutes of video.
std::string commentReplyText(int count)
{
    static const char* const texts[] = { "太好听了！", "主播加油", "哈哈哈哈", "前排围观", "这个厉害了", "666", "声音好好听", "再来一首" };
    fnd::Value result = fnd::Value::array();
    for (int i = 0; i < count; ++i) {
        char showTime[32];
        std::snprintf(showTime, sizeof showTime, "%.2f", (i * 7919 % 60000) / 100.0);
        result.push_back({ { "Id", std::to_string(100000 + i) }, { "addTime", "2016-03-02 21:00" },
            { "comment", texts[i % 8] }, { "nickName", "路人" + std::to_string(i % 97) },
            { "userHead", "http://img.vardly.com/head/" + std::to_string(i % 97) + ".png" },
            { "color", i % 5 == 0 ? "ffcc00" : "ffffff" }, { "showTime", showTime } });
    }
    return fnd::Value { { "errorcode", "00000:ok" }, { "result", result }, { "total", std::to_string(count) },
        { "isHeart", "0" }, { "goodNum", "12" } }.dump();
}

// The middle of the video view's range of comment durations.
DanmakuConfiguration videoScreenConfiguration()
{
    return DanmakuConfiguration::overVideo(5.35);
}

// From the reply text to a prepared bullet-comment list: parsing, the comment rows and the
// records, then the sorted list the overlay plays from.
void BM_CommentListToPreparedBulletComments(benchmark::State& state)
{
    const std::string text = commentReplyText(static_cast<int>(state.range(0)));
    const DanmakuConfiguration configuration = videoScreenConfiguration();
    for (auto _ : state) {
        fnd::Value reply = fnd::Value::parse(text);
        VideoComments comments = VideoComments::fromReply(reply);
        auto list = DanmakuList::prepare(comments.danmakus, configuration);
        benchmark::DoNotOptimize(list.get());
        benchmark::DoNotOptimize(comments.comments.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CommentListToPreparedBulletComments)->Arg(10000)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
