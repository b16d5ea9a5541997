#pragma once

// The three keys the app keeps in the user defaults.
namespace VDDefaultsKey {

// Data: keyed archive of the signed-in VDUserModel.
inline constexpr const char* userModel = "userModel";
// "1" signed in, "0" signed out.
inline constexpr const char* isLogin = "isLogin";
// The short version string of the last version that passed the first screen.
inline constexpr const char* isNewDownlod = "isNewDownlod";

}
