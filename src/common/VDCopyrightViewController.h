#pragma once

#include "common/VDWebPageViewController.h"

#include <string>

// The copyright notice on the API host.
class VDCopyrightViewController : public VDWebPageViewController {
public:
    VDCopyrightViewController();
    const char* className() const override { return "VDCopyrightViewController"; }

protected:
    std::string pageTitle() const override;
    std::string pageURL() const override;
};
