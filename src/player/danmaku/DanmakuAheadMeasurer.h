#pragma once

#include <cstddef>
#include <mutex>

class DanmakuList;
class DanmakuTextMeasurer;

// Measures the texts of comments before they are due, on a worker, so that the tick that admits
// them finds their widths in the measurer instead of laying the texts out on the main thread.
// The measurer must be safe to use from several threads. Jobs share this object; the overlay
// closes it when it goes, and from then on nothing touches the measurer.
class DanmakuAheadMeasurer {
public:
    explicit DanmakuAheadMeasurer(const DanmakuTextMeasurer& measurer)
        : m_measurer(&measurer)
    {
    }

    // Measures the first `limit` comments of the list whose time lies in [from, to], in time
    // order. Any thread. Returns how many it measured.
    std::size_t measure(const DanmakuList& list, float from, float to, std::size_t limit) const;
    // Waits for a text being measured, then lets no job measure again.
    void close();

private:
    mutable std::mutex m_mutex;
    const DanmakuTextMeasurer* m_measurer;   // none once closed
};
