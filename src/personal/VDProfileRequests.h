#pragma once

#include "platforms/VDPhotoChooser.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ServerAction;

namespace ui {
class PickedImage;
}

// The two requests that change the host's public profile, shared by the first-profile screen,
// the profile editor and the avatar screen. Each updates the signed-in user and stores it again
// when the server took the change.
class VDProfileRequests {
public:
    // Superseded: an avatar picked later is on its way, or the host who sent this one is no longer
    // the one signed in, so this one's reply changes nothing.
    enum class Result { Saved, Refused, Failed, Superseded };
    using Done = std::function<void(Result)>;

    // The avatar's source sheet over `screen`, then the picker, which lets the host crop; the
    // cropped picture, not decoded yet, goes to `picked` while the screen lives. The avatar is
    // sent as the editing picker gives it, at most the square cropped on screen.
    template<class Screen>
    static void chooseHeadImage(const std::shared_ptr<Screen>& screen,
                                void (Screen::*picked)(const std::shared_ptr<const ui::PickedImage>&))
    {
        auto chooser = std::make_shared<VDPhotoChooser>();
        chooser->allowsEditing = true;
        chooser->savesCameraPhotos = false;
        std::weak_ptr<Screen> weak = screen;
        chooser->onPicked = [weak, picked](std::shared_ptr<const ui::PickedImage> image) {
            if (auto alive = weak.lock())
                ((*alive).*picked)(image);
        };
        chooser->show(screen);
    }
    // The avatar's PNG data (made off the main thread, VDPickedPhoto) through the upload host; the reply's "headpic" becomes the user's, unless
    // another avatar was sent after this one (the host's latest pick is the avatar, whatever
    // order the replies come in) or another user has signed in since it was sent (it changes
    // only the user who sent it). It goes as a step of `action` where the screen runs one (the
    // avatar screen), else on its own (the first profile, where the host goes on typing); either
    // way an accepted avatar is a change to the user's record, so a record asked before it can
    // not bring the old avatar back.
    static void uploadHeadImage(const std::shared_ptr<const std::vector<uint8_t>>& png,
                                const std::shared_ptr<ServerAction>& action, Done done);
    // Nickname and sex ("1" woman, "0" man) as a server action; the typed nickname goes out
    // escaped on its own.
    static void saveProfile(const std::string& nickname, const std::string& sex, Done done);
};
