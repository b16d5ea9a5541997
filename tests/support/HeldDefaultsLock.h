#pragma once

#include "platform/foundation/DefaultsFile.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Another instance of the app, hung in the middle of a save: it holds the user defaults' lock until
// released, so that no save of this one can take.
class HeldDefaultsLock {
public:
    HeldDefaultsLock()
        : m_fd(::open(fnd::DefaultsFile(fnd::UserDefaults::filePath()).lockPath().c_str(),
              O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_EQ(::flock(m_fd, LOCK_EX), 0);
    }
    ~HeldDefaultsLock() { release(); }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    HeldDefaultsLock(const HeldDefaultsLock&) = delete;
    HeldDefaultsLock& operator=(const HeldDefaultsLock&) = delete;

private:
    int m_fd;
};
