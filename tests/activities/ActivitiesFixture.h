#pragma once

#include "../platforms/SignedInFixture.h"

#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <string>
#include <vector>

// Signed in, for the activity and news screens: lists found by their identifier, the pages
// asked for and the toasts shown.
class ActivitiesTest : public SignedInTest {
protected:
    std::shared_ptr<ui::ScrollView> list(const std::string& target)
    {
        auto found = driver.findAs<ui::ScrollView>(target);
        EXPECT_TRUE(found) << target;
        return found;
    }
    void pullUp(const std::string& target) { SignedInTest::pullUp(list(target)); }
    void pullDown(const std::string& target) { SignedInTest::pullDown(list(target)); }

    // The "num" of every request to `path` so far, in order.
    std::vector<std::string> pagesAsked(const std::string& path)
    {
        std::vector<std::string> pages;
        for (auto& request : server().requestsTo(path))
            pages.push_back(request.params.count("num") ? request.params.at("num") : "-");
        return pages;
    }
    bool toastShows(const std::string& text)
    {
        auto toasts = driver.toasts();
        return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
    }
};

// A list reply of `count` videos numbered from `first`, with "total".
inline fnd::Value videoListReply(int first, int count, int total)
{
    fnd::Value result = fnd::Value::array();
    for (int i = first; i < first + count; ++i) {
        result.push_back({ { "Id", std::to_string(i) },
            { "imageUrl", "" },
            { "nickName", "主播" + std::to_string(i) },
            { "userHead", "" },
            { "videoUrl", "" },
            { "addTime", "2016-03-0" + std::to_string(1 + i % 9) + " 20:00" },
            { "actId", "1" },
            { "playNum", "10" },
            { "title", "视频" + std::to_string(i) } });
    }
    return { { "errorcode", "00000:ok" }, { "result", result }, { "total", std::to_string(total) } };
}
