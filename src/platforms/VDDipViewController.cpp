#include "platforms/VDDipViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"

#include "platform/foundation/Settings.h"

VDDipViewController::VDDipViewController()
    : VDWebPageViewController({ LoadingIndicator::Blocking, true })
{
}

std::string VDDipViewController::pageURL() const
{
    auto user = AppDelegate::shared()->userModel;
    // The id becomes part of a path: escaped, so it can never point elsewhere.
    return fnd::Settings::shared().web_host + "/activity/" + escapeQueryValue(user && user->uid ? *user->uid : "");
}
