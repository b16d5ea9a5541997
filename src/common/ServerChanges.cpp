/*
 * Keeps one counter for the whole app and, for each kind of data, the counter's value at the last
 * handled change to it; a read compares its stamp with the latest of these.
 */
#include "common/ServerChanges.h"

#include <array>

namespace {

constexpr unsigned dataKinds = 7;

struct ChangeClock {
    ServerChanges::Moment now = 0;
    std::array<ServerChanges::Moment, dataKinds> last {};
};

ChangeClock& changeClock()
{
    static ChangeClock state;
    return state;
}

}

ServerChanges::Moment ServerChanges::now()
{
    return changeClock().now;
}

void ServerChanges::handled(ServerData data)
{
    if (data == ServerData::None)
        return;
    ChangeClock& state = changeClock();
    // None leaves the clock alone. Handling Balance|Cards at 4 moves it to 5 and marks both kinds
    // 5; a Balance read stamped 4 is then outdated, one stamped 5 is not.
    ++state.now;
    for (unsigned kind = 0; kind < dataKinds; ++kind)
        if (overlaps(data, static_cast<ServerData>(1u << kind)))
            state.last[kind] = state.now;
}

ServerChanges::Moment ServerChanges::lastChange(ServerData data)
{
    const ChangeClock& state = changeClock();
    Moment last = 0;
    for (unsigned kind = 0; kind < dataKinds; ++kind)
        if (overlaps(data, static_cast<ServerData>(1u << kind)) && state.last[kind] > last)
            last = state.last[kind];
    return last;
}
