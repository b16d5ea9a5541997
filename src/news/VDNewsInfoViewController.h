#pragma once

#include "common/VDWebPageViewController.h"

#include <string>

// The web page of one news item.
class VDNewsInfoViewController : public VDWebPageViewController {
public:
    VDNewsInfoViewController();
    const char* className() const override { return "VDNewsInfoViewController"; }

    std::string jumpUrl;   // set before the push

    // The page of the news item `id` on the web host.
    static std::string pageForNews(const std::string& id);

protected:
    std::string pageTitle() const override;
    std::string pageURL() const override;
};
