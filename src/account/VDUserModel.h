#pragma once

#include "account/XXBasicModel.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// The signed-in user, filled from a reply's "result" and archived in the user defaults under
// "userModel" after every change.
class VDUserModel : public XXBasicModel {
public:
    StringValue cardNum;
    StringValue headpic;
    StringValue nickname;
    StringValue perfected;
    StringValue phone;
    StringValue uid;
    StringValue sex;
    StringValue bankbind;
    StringValue truename;

    // The properties in their order; the reply members and the coding keys have these names.
    static const std::array<StringProperty<VDUserModel>, 9> properties;

    StringValue* stringPropertyForKey(std::string_view key) override;

    void encodeWithCoder(fnd::KeyedArchiver& coder) const;
    void initWithCoder(const fnd::KeyedUnarchiver& coder);

    // The longest text, in bytes, that each property takes from a reply: the record is kept whole
    // in the user defaults, which must stay small enough to be read back at the next start. Every
    // property is a short text; a picture's address may be longer than a name.
    static constexpr size_t maxTextBytes = 4 * 1024;
    static constexpr size_t maxPictureAddressBytes = 8 * 1024;
    static size_t maxBytes(std::string_view key);
    // Whether `text` fits the property `key`.
    static bool fits(std::string_view key, std::string_view text);

    // Whether `uid` names a user: there is one and it holds more than blanks. Every record the app
    // signs in with (a reply's, or the one stored at the last run) passes this one test.
    static bool isUsableUid(const StringValue& uid);

    // The user a sign-in reply's "result" names, or nullptr when it names none: not an object, or
    // a "uid" that is missing, empty, blank, null or structured. Signing in with such a record would
    // send every later request for nobody. A record with a member longer than its property takes
    // is refused the same way: stored, it would take every setting down with it at the next start.
    static std::shared_ptr<VDUserModel> signedInFrom(const fnd::Value& result);
    // Applies a refreshed record, but only one of this same user (its "uid" must read exactly as
    // ours) whose members all fit. Returns whether it was applied.
    bool refreshFrom(const fnd::Value& result);

    std::vector<uint8_t> archivedData() const;
    // nullptr when the bytes are not an archive of a user.
    static std::shared_ptr<VDUserModel> unarchive(const std::vector<uint8_t>& data);

    // Writes this whole record into the user defaults under "userModel". False when the defaults
    // could not be written to disk: the record then lives only until the app quits.
    bool archiveToUserDefaults() const;
    // The record archived under "userModel", or nullptr when there is none, it is unreadable or it
    // names no user (see isUsableUid): the app then starts signed out.
    static std::shared_ptr<VDUserModel> restoreFromUserDefaults();
    // What the login and the registration say when the record could not be stored: the user is
    // signed in until the app quits, then signed out.
    static constexpr const char* notSavedMessage = "登录信息保存失败，下次启动需重新登录";

    // Stores a sign-out: "isLogin" "0" and, with `forgetRecord`, "userModel" removed. False when it
    // is not on disk (another instance holds the defaults, the disk fails): the sign-out holds
    // until the app quits, and a later save retries it.
    static bool storeSignOut(bool forgetRecord);
    // What a sign-out says when it could not be stored.
    static constexpr const char* signOutNotSavedMessage = "退出登录保存失败，下次启动可能仍为登录状态";

    bool operator==(const VDUserModel&) const = default;
};
