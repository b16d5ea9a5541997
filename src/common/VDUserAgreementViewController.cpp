#include "common/VDUserAgreementViewController.h"

VDUserAgreementViewController::VDUserAgreementViewController()
    : VDWebPageViewController({ LoadingIndicator::Message, true })
{
}

std::string VDUserAgreementViewController::pageTitle() const
{
    return "用户协议";
}

std::string VDUserAgreementViewController::pageURL() const
{
    return apiHostPage("h5/agreement.html");
}
