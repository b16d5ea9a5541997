#pragma once

namespace media {

// The app's audio session: whether its sound is what the device plays.
class AudioSession {
public:
    static AudioSession& shared();
    bool setActive(bool active)
    {
        m_active = active;
        return true;
    }
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
};

}
