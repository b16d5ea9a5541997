#pragma once

#include <functional>
#include <string>

// The requests that change the host's public profile, shared by the first-profile screen and
// the profile editor. Each updates the signed-in user and stores it again when the server took
// the change.
class VDProfileRequests {
public:
    enum class Result { Saved, Refused, Failed };
    using Done = std::function<void(Result)>;

    // Nickname and sex ("1" woman, "0" man); the typed nickname goes out escaped on its own.
    static void saveProfile(const std::string& nickname, const std::string& sex, Done done);
};
