#include "news/VDNewsInfoViewController.h"

#include "account/AccountQuery.h"

#include "platform/foundation/Settings.h"

VDNewsInfoViewController::VDNewsInfoViewController()
    : VDWebPageViewController({ LoadingIndicator::Blocking, false })
{
}

std::string VDNewsInfoViewController::pageForNews(const std::string& id)
{
    // The identifier comes from the server: escaped, it stays one path segment.
    return fnd::Settings::shared().web_host + "/news/" + escapeQueryValue(id);
}

std::string VDNewsInfoViewController::pageTitle() const
{
    return "资讯";
}

std::string VDNewsInfoViewController::pageURL() const
{
    return jumpUrl;
}
