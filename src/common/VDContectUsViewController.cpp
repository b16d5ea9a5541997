#include "common/VDContectUsViewController.h"

VDContectUsViewController::VDContectUsViewController()
    : VDWebPageViewController({ LoadingIndicator::Blocking, true })
{
}

std::string VDContectUsViewController::pageTitle() const
{
    return "联系我们";
}

std::string VDContectUsViewController::pageURL() const
{
    return apiHostPage("h5/contact.html");
}
