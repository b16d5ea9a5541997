#include "common/VDCopyrightViewController.h"

VDCopyrightViewController::VDCopyrightViewController()
    : VDWebPageViewController({ LoadingIndicator::Message, true })
{
}

std::string VDCopyrightViewController::pageTitle() const
{
    return "版权声明";
}

std::string VDCopyrightViewController::pageURL() const
{
    return apiHostPage("h5/copyright.html");
}
