#include "platform/outside/SystemSound.h"

#include <algorithm>

namespace outside {

namespace {

std::vector<int>& history()
{
    static std::vector<int> sounds;
    return sounds;
}

}

void SystemSound::play(int soundId)
{
    history().push_back(soundId);
}

const std::vector<int>& SystemSound::played()
{
    return history();
}

int SystemSound::vibrationCount()
{
    return static_cast<int>(std::count(history().begin(), history().end(), Vibrate));
}

void SystemSound::reset()
{
    history().clear();
}

}
