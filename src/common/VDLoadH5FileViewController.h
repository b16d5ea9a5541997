#pragma once

#include "common/VDWebPageViewController.h"

#include <string>

// A page whose address and title the opening screen gives (the video recording agreement).
class VDLoadH5FileViewController : public VDWebPageViewController {
public:
    VDLoadH5FileViewController();
    const char* className() const override { return "VDLoadH5FileViewController"; }

    std::string titleStr;   // set before the push; none shows no title
    std::string urlStr;     // set before the push

protected:
    std::string pageTitle() const override;
    std::string pageURL() const override;
};
