#pragma once

#include "platforms/VDApplicationPicViewController.h"

// "生活照": one of the two life photos of the application data, and its replacement.
class VDLifePicViewController : public VDApplicationPicViewController {
public:
    const char* className() const override { return "VDLifePicViewController"; }
    void viewDidLoad() override;
    // 1 for the first life photo; anything else shows the second.
    int num = 1;
    ApplicationPhoto photo() const override
    {
        return num == 1 ? ApplicationPhoto::LifeImage1 : ApplicationPhoto::LifeImage2;
    }

    void chageILifeImageButtonClick() { changeImage(); }
};
