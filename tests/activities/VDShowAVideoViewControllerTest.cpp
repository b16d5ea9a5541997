// The sample video screen: the development video playing over an empty table, black in
// landscape.

#include "ActivitiesFixture.h"

#include "activities/VDShowAVideoViewController.h"

#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

namespace {

// Orientation set by a test is reset before the base teardown, so landscape never carries into the
// next test.
class SampleVideoTest : public ActivitiesTest {
protected:
    void TearDown() override
    {
        ui::Device::current().reset();
        ActivitiesTest::TearDown();
    }
};

}

TEST_F(SampleVideoTest, PlaysTheSampleVideoOverAnEmptyTableAndDarkensInLandscape)
{
    auto sample = open(std::make_shared<VDShowAVideoViewController>());
    EXPECT_EQ(sample->title(), "视频详情");
    const ui::Rect screen = ui::Screen::main().bounds();
    // The table starts 64 points down and fills the rest of the screen.
    EXPECT_EQ(sample->tableView->frame(), ui::Rect(0, 64, screen.width(), screen.height() - 64));
    EXPECT_EQ(sample->tableView->separatorStyle, ui::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(sample->tableView->numberOfSections(), 1);
    EXPECT_EQ(sample->tableView->numberOfRowsInSection(0), 0);
    EXPECT_EQ(sample->player->frame(), ui::Rect(0, 100, screen.width(), 300));
    EXPECT_EQ(VDShowAVideoViewController::sampleVideoURL(), server().url() + "/video/sample.mp4");
    driver.advance(1.5);
    // 1.5 s of play must move the position past zero without the player failing.
    EXPECT_GT(sample->player->currentPlayTime(), 0);
    EXPECT_FALSE(sample->player->hasFailed());

    ui::Device::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    // The background follows the orientation: black in landscape, white again in portrait.
    EXPECT_EQ(sample->view()->backgroundColor(), ui::Color::black());
    ui::Device::current().setOrientation(ui::DeviceOrientation::Portrait);
    EXPECT_EQ(sample->view()->backgroundColor(), ui::Color::white());
}
