#include "common/VDAdvertismentViewController.h"

VDAdvertismentViewController::VDAdvertismentViewController()
    : VDWebPageViewController({ LoadingIndicator::Blocking, false })
{
}

std::string VDAdvertismentViewController::pageTitle() const
{
    return "活动";
}

std::string VDAdvertismentViewController::pageURL() const
{
    return jumpUrl;
}
