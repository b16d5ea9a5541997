#pragma once

#include "common/VDWebPageViewController.h"

#include <string>

// How to reach us, a page on the API host.
class VDContectUsViewController : public VDWebPageViewController {
public:
    VDContectUsViewController();
    const char* className() const override { return "VDContectUsViewController"; }

protected:
    std::string pageTitle() const override;
    std::string pageURL() const override;
};
