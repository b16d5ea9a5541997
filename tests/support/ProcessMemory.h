#pragma once

#include <cstddef>

// The process's own memory figures, as the kernel keeps them in /proc/self/status.

namespace vt {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), or -1 when it is not there.
long statusKb(const char* field);

// Sets the peak ("VmHWM:") back to what the process holds now, so that the next peak is measured
// from here.
void resetPeakMemory();

// What the address sanitizer adds to `bytes` held on the heap (its shadow: an eighth, written
// when they are let go), in kB; 0 without it.
long sanitizerShadowKb(size_t bytes);

}
