#pragma once

#include "platforms/VDApplicationPicViewController.h"

// "直播海报": the live poster of the application data, and its replacement.
class VDLivePosterPicViewController : public VDApplicationPicViewController {
public:
    const char* className() const override { return "VDLivePosterPicViewController"; }
    void viewDidLoad() override;
    ApplicationPhoto photo() const override { return ApplicationPhoto::LivePoster; }

    void chageLivePosterImageButtonClick() { changeImage(); }
};
