/*
 * Reads fields of the app's shared user model. The result is "" or false when nobody is signed in
 * or the field is absent.
 */
#include "wallet/WalletUser.h"

#include "account/VDUserModel.h"
#include "app/AppDelegate.h"

std::string WalletUser::uid()
{
    auto user = AppDelegate::shared()->userModel;
    return user && user->uid ? *user->uid : "";
}

std::string WalletUser::truename()
{
    auto user = AppDelegate::shared()->userModel;
    return user && user->truename ? *user->truename : "";
}

bool WalletUser::needsFirstBinding()
{
    auto user = AppDelegate::shared()->userModel;
    return user && user->bankbind && *user->bankbind == "0";
}
