#pragma once

#include "common/VDWebPageViewController.h"

#include <string>

// The user agreement on the API host.
class VDUserAgreementViewController : public VDWebPageViewController {
public:
    VDUserAgreementViewController();
    const char* className() const override { return "VDUserAgreementViewController"; }

protected:
    std::string pageTitle() const override;
    std::string pageURL() const override;
};
