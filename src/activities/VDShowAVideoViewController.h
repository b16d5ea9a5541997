#pragma once

#include "common/XXBasicViewController.h"
#include "player/HQMediaPlayer.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace ui {
class Image;
}

// "视频详情" as a sample: the development video playing in a video view over an empty table.
// Nothing in the app opens it.
class VDShowAVideoViewController : public XXBasicViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    const char* className() const override { return "VDShowAVideoViewController"; }

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Image> videoImage;   // never used
    std::shared_ptr<HQMediaPlayer> player;

    // The sample video: the one the web host serves.
    static std::string sampleVideoURL();

    void viewDidLoad() override;
    // Landscape turns the background black, portrait white again.
    void willRotateToInterfaceOrientation(ui::DeviceOrientation orientation);

    int numberOfSections(ui::TableView&) override { return 1; }
    int numberOfRows(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override { return nullptr; }

private:
    fnd::NotificationCenter::Token m_rotation;
};
