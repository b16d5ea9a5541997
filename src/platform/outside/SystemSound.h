#pragma once

#include <vector>

namespace outside {

// System sounds, simulated: the sounds played are recorded for tests.
class SystemSound {
public:
    static constexpr int Vibrate = 4095;

    static void play(int soundId);
    static const std::vector<int>& played();
    static int vibrationCount();
    static void reset();
};

}
