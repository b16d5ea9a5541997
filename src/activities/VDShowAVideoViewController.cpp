/*
 * Sets up a sample detail screen: a grouped table below a 64-point top band, a media player laid
 * over it playing the sample URL, and an observer that recolours the background when the device
 * turns. The observer captures only a weak pointer, so a notification that arrives after the
 * controller is gone does nothing.
 */
#include "activities/VDShowAVideoViewController.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

std::string VDShowAVideoViewController::sampleVideoURL()
{
    return fnd::Settings::shared().web_host + "/video/sample.mp4";
}

void VDShowAVideoViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("视频详情");
    const ui::Rect screen = ui::Screen::main().bounds();
    auto me = self<VDShowAVideoViewController>();

    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width(), screen.height() - 64),
                                                ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);

    player = HQMediaPlayer::create({ 0, 100, view()->frame().width(), 300 });
    player->setAccessibilityIdentifier("player");
    player->setVideoURL(sampleVideoURL());
    view()->addSubview(player);

    std::weak_ptr<VDShowAVideoViewController> weak = me;
    // The token is kept in m_rotation. The handler reads the device's current orientation, not
    // anything carried by the notification.
    m_rotation = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::Device::orientationDidChangeNotification, [weak](const fnd::Notification&) {
            if (auto screen = weak.lock())
                screen->willRotateToInterfaceOrientation(ui::Device::current().orientation());
        });
}

void VDShowAVideoViewController::willRotateToInterfaceOrientation(ui::DeviceOrientation orientation)
{
    // Any other orientation, such as landscape right, leaves the background as it was.
    if (orientation == ui::DeviceOrientation::LandscapeLeft)
        view()->setBackgroundColor(ui::Color::black());
    else if (orientation == ui::DeviceOrientation::Portrait)
        view()->setBackgroundColor(ui::Color::white());
}
