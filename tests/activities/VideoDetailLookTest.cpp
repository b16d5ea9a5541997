// What the video screen looks like where the picture or the text could become unreadable: the
// video's ground while no picture shows, and the spacing between a comment's lines.

#include "ActivitiesFixture.h"

#include "activities/VDPlayAVideoViewController.h"
#include "activities/VDVideoCommentTableViewCell.h"

#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

#include <cmath>

using fnd::Value;

namespace {

// One pixel of a picture drawn at one pixel a point: its brightness from 0 to 255.
int brightness(const ui::Image& image, double x, double y)
{
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    if (px < 0 || py < 0 || px >= image.pixelWidth() || py >= image.pixelHeight())
        return -1;
    const size_t at = (static_cast<size_t>(py) * static_cast<size_t>(image.pixelWidth()) + static_cast<size_t>(px)) * 4;
    const auto& rgba = image.rgba();
    return (rgba[at] + rgba[at + 1] + rgba[at + 2]) / 3;
}

// The rows of a picture of text on a clear ground where ink starts after a blank band: one per
// line drawn.
std::vector<int> lineTops(const ui::Image& image)
{
    std::vector<int> tops;
    bool inked = false;
    const auto& rgba = image.rgba();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.pixelWidth() && !ink; ++x)
            ink = rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.pixelWidth()) + static_cast<size_t>(x)) * 4 + 3] > 100;
        if (ink && !inked)
            tops.push_back(y);
        inked = ink;
    }
    return tops;
}

class VideoDetailLookTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        tapAndSettle("发现");
    }
    std::shared_ptr<VDPlayAVideoViewController> openVideo()
    {
        tapAndSettle("阿杰");
        return std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top());
    }
    std::shared_ptr<ui::Image> pictureOfScreen() { return render::Renderer(1).imageOfWindow(*driver.window()); }
};

}

TEST_F(VideoDetailLookTest, AVideoThatFailsSaysSoInWhiteOnBlack)
{
    server().setDelivery("video/sample.mp4", { 0, -1, 0 });
    auto video = openVideo();
    ASSERT_TRUE(video);
    driver.advance(10);
    ASSERT_TRUE(driver.sees("视频加载失败"));

    auto picture = pictureOfScreen();
    ASSERT_TRUE(picture);
    const double width = ui::Screen::main().bounds().width();
    // Beside the message and under the times the ground is black, as a player's is.
    EXPECT_LT(brightness(*picture, 20, width / 2), 30);
    EXPECT_LT(brightness(*picture, width / 2, width - 60), 30);
    // The message itself is white on it.
    auto label = driver.findAs<ui::Label>("#failedLabel");
    ASSERT_TRUE(label);
    const ui::Rect box = label->convertRectTo(label->bounds(), nullptr);
    int bright = 0, dark = 0;
    for (double y = box.y(); y < box.maxY(); ++y)
        for (double x = box.x(); x < box.maxX(); ++x) {
            const int b = brightness(*picture, x, y);
            bright += b > 220;
            dark += b >= 0 && b < 30;
        }
    EXPECT_GT(bright, 20) << "white strokes of the message";
    EXPECT_GT(dark, bright) << "on a dark ground";
}

TEST_F(VideoDetailLookTest, ACommentsLinesStandFivePointsApart)
{
    const std::string longComment = "这个舞跳得真是太好看了，每一个动作都特别到位，节奏感也很强，期待主播下一次的表演，一定还来看";
    Value reply = { { "errorcode", "00000:ok" }, { "total", "1" }, { "isHeart", "0" }, { "goodNum", "1" },
        { "result", Value::array({ { { "Id", "301" }, { "addTime", "2016-03-03 10:00" }, { "comment", longComment },
                                     { "nickName", "观众" }, { "userHead", "" }, { "color", "ffffff" }, { "showTime", "1" } } }) } };
    server().setReplyJson("activity/commentList", reply);
    auto video = openVideo();
    ASSERT_TRUE(video);
    video->tableView->scrollToRow({ 1, 0 }, ui::TableViewScrollPosition::Top, false);
    driver.settle();

    auto label = driver.findAs<ui::Label>("#commentLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), longComment);
    auto lines = label->displayedLines();
    ASSERT_GE(lines.size(), 2u);
    std::string shown;
    for (const auto& line : lines)
        shown += line;
    EXPECT_EQ(shown, longComment) << "the row holds every line with the spacing";

    auto picture = render::Renderer(1).imageOfView(*label);
    ASSERT_TRUE(picture);
    auto tops = lineTops(*picture);
    ASSERT_EQ(tops.size(), lines.size());
    const double pitch = ui::TextMetrics::lineHeight(label->font()) + VDVideoCommentTableViewCell::lineSpacing;
    for (size_t i = 1; i < tops.size(); ++i)
        EXPECT_NEAR(tops[i] - tops[i - 1], pitch, 1.5) << "line " << i;
}
