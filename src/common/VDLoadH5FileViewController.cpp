#include "common/VDLoadH5FileViewController.h"

VDLoadH5FileViewController::VDLoadH5FileViewController()
    : VDWebPageViewController({ LoadingIndicator::Blocking, true })
{
}

std::string VDLoadH5FileViewController::pageTitle() const
{
    return titleStr;
}

std::string VDLoadH5FileViewController::pageURL() const
{
    return urlStr;
}
