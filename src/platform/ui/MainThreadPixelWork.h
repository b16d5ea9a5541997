#pragma once

#include <cstdint>

namespace ui {

// Pictures encoded (PNG, JPEG) or scaled on the main thread, counted since the process started.
// Either holds the host's screen still for as long as it takes, tens of milliseconds for a photo,
// so the app does such work on the pool; a test reads the count to see that none of it came back
// to the main thread.
class MainThreadPixelWork {
public:
    // Called by the work itself, on whatever thread it runs; counts only on the main thread.
    static void note();
    static uint64_t count();
};

}
