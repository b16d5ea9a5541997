#pragma once

// What every benchmark measures with: the calling thread's CPU clock, which leaves out waiting
// and the work of other threads, and the median of a series.

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

inline double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// 0 for no samples.
inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}
