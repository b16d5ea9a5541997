#pragma once

#include "activities/VDCollectionVideoInfoModel.h"
#include "common/XXBasicViewController.h"

#include <memory>

// A video entry with its player and comments.
class VDPlayAVideoViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDPlayAVideoViewController"; }

    // Set by the screen that opens this one: the colour index of the title and the video.
    int type = 0;
    std::shared_ptr<VDCollectionVideoInfoModel> videoInfo;
};
