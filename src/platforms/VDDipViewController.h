#pragma once

#include "common/VDWebPageViewController.h"

// The host's lucky draw: the web host's activity page of the signed-in user.
class VDDipViewController : public VDWebPageViewController {
public:
    VDDipViewController();
    const char* className() const override { return "VDDipViewController"; }

protected:
    std::string pageTitle() const override { return "活动"; }
    std::string pageURL() const override;
};
