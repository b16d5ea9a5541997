#pragma once

#include <cstdint>

// What the app reads back from the server that an accepted change can alter. A read names what
// it shows; a change names what it alters.
enum class ServerData : unsigned {
    None = 0,
    User = 1u << 0,        // the signed-in user's record
    Platforms = 1u << 1,   // the platforms with the state of the host's application to each
    Balance = 1u << 2,     // the balance and the money moved in and out
    Cards = 1u << 3,       // the bound bank cards
    Alipay = 1u << 4,      // the bound Alipay account
    Messages = 1u << 5,    // the messages and their unread count
    Likes = 1u << 6,       // a video's likes
};

constexpr ServerData operator|(ServerData a, ServerData b)
{
    return static_cast<ServerData>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool overlaps(ServerData a, ServerData b)
{
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// The app's change clock. Every accepted change moves it on as its reply is handled, and
// remembers the moment for each kind of data it alters; a read is stamped with the moment it
// goes out. A read stamped before a change to what it shows was handled may have been answered
// from the state before the change, so its reply must not be shown (`FreshRead`).
class ServerChanges {
public:
    using Moment = std::uint64_t;

    // The moment now, to stamp a read going out.
    static Moment now();
    // An accepted change to `data` is being handled.
    static void handled(ServerData data);
    // The last moment a change to any of `data` was handled (0 when none was).
    static Moment lastChange(ServerData data);
    // A change to any of `data` was handled after a read stamped `sent` went out.
    static bool changedSince(ServerData data, Moment sent) { return lastChange(data) > sent; }
};
