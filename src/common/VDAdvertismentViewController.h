#pragma once

#include "common/VDWebPageViewController.h"

#include <string>

// A tapped banner's page. It tries even offline and lets the web view report the failure.
class VDAdvertismentViewController : public VDWebPageViewController {
public:
    VDAdvertismentViewController();
    const char* className() const override { return "VDAdvertismentViewController"; }

    std::string jumpUrl;   // set before the push

protected:
    std::string pageTitle() const override;
    std::string pageURL() const override;
};
