#include "platform/ui/TextMetrics.h"
#include "player/danmaku/DanmakuTextMetricsMeasurer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Texts as comments come: Chinese, Latin with kerning pairs, digits, emoji, marks that combine,
// right-to-left script, full-width punctuation, a long one.
std::vector<std::string> texts()
{
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "前方高能AVWa";
    return { "哈", "哈哈哈哈哈", "666", "AVATAR Wave To", "awsl！？", "笑死我了。。。", "😀👍🏽", "e\u0301te\u0301",
             "مرحبا بالعالم", "「主播」，厉害、", "mixed 中文 and text", longText };
}

// The widths the overlay gets from a worker are the ones the main thread lays out, with several
// workers measuring at the same time: every thread lays text out on its own font map.
TEST(DanmakuTextMetricsMeasurer, WorkersMeasureTheWidthsTheMainThreadLaysOut)
{
    const auto all = texts();
    std::vector<double> expected;
    for (double size : { 14.0, 20.0 })
        for (const auto& text : all)
            expected.push_back(ui::TextMetrics::singleLineWidth(text, ui::Font::system(size)));
    for (double width : expected)
        EXPECT_GT(width, 0);

    constexpr int workers = 4;
    std::vector<std::vector<double>> measured(workers);
    // Half the workers share one measurer (its store under contention), half have their own.
    DanmakuTextMetricsMeasurer shared;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            DanmakuTextMetricsMeasurer own;
            const DanmakuTextMetricsMeasurer& measurer = w % 2 ? own : shared;
            for (int round = 0; round < 3; ++round) {
                measured[static_cast<size_t>(w)].clear();
                for (double size : { 14.0, 20.0 })
                    for (const auto& text : all)
                        measured[static_cast<size_t>(w)].push_back(measurer.widthOfText(text, size));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int w = 0; w < workers; ++w)
        EXPECT_EQ(measured[static_cast<size_t>(w)], expected) << "worker " << w;
}

TEST(DanmakuTextMetricsMeasurer, AWidthOnceMeasuredIsNotLaidOutAgainWhenTheStoreFills)
{
    DanmakuTextMetricsMeasurer measurer(4);
    const double first = measurer.widthOfText("一", 14);
    for (const char* text : { "二", "三", "四", "五" })
        measurer.widthOfText(text, 14);
    EXPECT_EQ(measurer.layouts(), 5u);
    // The store filled and moved on; the first width is still known.
    EXPECT_EQ(measurer.widthOfText("一", 14), first);
    EXPECT_EQ(measurer.layouts(), 5u);
    // Another size is another width.
    measurer.widthOfText("一", 20);
    EXPECT_EQ(measurer.layouts(), 6u);
    // Long unused widths go in the end.
    for (int i = 0; i < 12; ++i)
        measurer.widthOfText(std::to_string(i), 14);
    const std::size_t before = measurer.layouts();
    measurer.widthOfText("二", 14);
    EXPECT_EQ(measurer.layouts(), before + 1);
}

}
