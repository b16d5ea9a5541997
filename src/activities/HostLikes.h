#pragma once

#include "common/FreshRead.h"
#include "common/ServerChanges.h"

#include "platform/foundation/NotificationCenter.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The host's presses of the videos' hearts as the server accepted them, for every screen that
// shows a video's likes: a press answered after its screen was left, or made on another screen of
// the same video, counts on each. Presses may be answered out of turn; the newest one the server
// accepted is the host's word.
class HostLikes {
public:
    // Whose presses of which video: another host signed in on the phone has likes of his own.
    struct Video {
        std::string host;   // the host's uid
        std::string id;     // the video's
        auto operator<=>(const Video&) const = default;
    };
    // A press on its way: its place among the video's presses and the screen it came from.
    struct Press {
        FreshRead::Ticket ticket;
        std::uint64_t screen = 0;
    };

    static HostLikes& shared();

    // A number for a screen that shows likes, to tell its own presses from the others'.
    std::uint64_t newScreen() { return ++m_screens; }
    // A like (1) or unlike (0) of the video goes out from `screen`.
    Press pressed(const Video& video, std::uint64_t screen);
    // Its answer came. An accepted press is a change to the likes; the newest one accepted is
    // kept, and every other screen watching the video is told.
    void answered(const Video& video, const Press& press, int isLike, bool accepted);
    // Whether the host likes the video by his newest accepted press, when that was handled after
    // `since`; none when no press was accepted since.
    std::optional<int> likedSince(const Video& video, ServerChanges::Moment since) const;
    // `changed` runs whenever a press of another screen on the video is accepted, for as long as
    // the token lives.
    [[nodiscard]] fnd::NotificationCenter::Token watch(const Video& video, std::uint64_t screen,
                                                       std::function<void()> changed);

private:
    struct Record {
        FreshRead answers;
        std::optional<int> isLike;          // the newest accepted press
        ServerChanges::Moment accepted = 0;   // when it was handled
    };
    std::map<Video, Record> m_videos;
    std::uint64_t m_screens = 0;
};
