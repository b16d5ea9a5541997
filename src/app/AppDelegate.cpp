#include "app/AppDelegate.h"

#include "account/VDUserModel.h"

#include "platform/http/Reachability.h"

namespace {

std::shared_ptr<AppDelegate>& sharedSlot()
{
    static std::shared_ptr<AppDelegate> delegate;
    return delegate;
}

}

std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<AppDelegate>();
    return slot;
}

void AppDelegate::setShared(std::shared_ptr<AppDelegate> delegate)
{
    sharedSlot() = std::move(delegate);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::restoreUserModel()
{
    // Nothing stored, or nothing readable: the app starts signed out.
    if (auto user = VDUserModel::restoreFromUserDefaults())
        userModel = std::move(user);
}

std::optional<std::string> AppDelegate::netStateForStatus(http::ReachabilityStatus status)
{
    switch (status) {
    case http::ReachabilityStatus::Unknown:
    case http::ReachabilityStatus::ViaWiFi:
        return "wifi";
    case http::ReachabilityStatus::NotReachable:
        return "0";
    case http::ReachabilityStatus::ViaWWAN:
        return "移动网络";
    }
    return std::nullopt;
}

void AppDelegate::applyReachabilityStatus(http::ReachabilityStatus status)
{
    if (auto state = netStateForStatus(status))
        shared()->netState = std::move(state);
}
