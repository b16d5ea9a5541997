#pragma once

#include <cstddef>
#include <mutex>

class DanmakuList;
class DanmakuTextMeasurer;

// Measures the texts of comments before they are due, on a worker, so that the tick that admits
// them finds their widths on the comments (and the measurer keeps them for repeated texts)
// instead of laying the texts out on the main thread.
// The measurer must be safe to use from several threads. Jobs share this object; the overlay
// closes it when it goes, and from then on nothing touches the measurer.
class DanmakuAheadMeasurer {
public:
    explicit DanmakuAheadMeasurer(const DanmakuTextMeasurer& measurer)
        : m_measurer(&measurer)
    {
    }

    // Measures the comments of the list whose time lies in [from, until): of every `step`
    // seconds from `from` on, the first `perStep` (those a tick at that time admits first; all
    // of them unless the video is dense). Any thread. Returns how many it measured.
    std::size_t measure(const DanmakuList& list, float from, float until, float step, std::size_t perStep) const;
    // Waits for a text being measured, then lets no job measure again.
    void close();

private:
    mutable std::mutex m_mutex;
    const DanmakuTextMeasurer* m_measurer;   // none once closed
};
