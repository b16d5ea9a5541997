#pragma once

#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "app/AppMain.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppHarness.h"

// The app of a host who is signed in (uid 10086) and has seen the guide pages of its version.
inline vt::AppHarness::Options signedInHostApp()
{
    vt::AppHarness::Options options;
    options.launch = [] { AppMain::launch(); };
    options.shutdown = [] { AppMain::shutdown(); };
    options.launchNow = false;
    options.bundleVersion = "2.3.0";
    return options;
}

// Stores that host; after the harness is made, which starts from empty defaults.
inline void storeSignedInHost(const vt::AppHarness::Options& options)
{
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject("1", VDDefaultsKey::isLogin);
    defaults.setObject(options.bundleVersion, VDDefaultsKey::isNewDownlod);
    VDUserModel user;
    user.uid = "10086";
    user.archiveToUserDefaults();
}
