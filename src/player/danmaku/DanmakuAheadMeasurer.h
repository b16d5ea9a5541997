#pragma once

#include <cstddef>
#include <mutex>

class DanmakuBaseModel;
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

    // Where an admission stopped (see DanmakuRenderer::hasPendingAdmission): the comment it
    // stopped at, its play time, how many comments were drawn then and how many of them scroll,
    // and the configuration's limits.
    struct StoppedAdmission {
        std::size_t start = 0;
        float time = 0;
        std::size_t drawn = 0;
        std::size_t scrolling = 0;
        double maxShowCount = 0;
        double maxLRShowCount = 0;
    };
    // Measures the comments that admission goes on to let in, walking the list as the renderer's
    // admission does: those of the second from its play time that the limits take, until the
    // show limit is reached. (Whether a comment shows already, or finds a row, is the main
    // thread's to know: one that shows is taken as one that does not, so the walk may stop a
    // little early and leave a text to the main thread; one without a row is measured anyway.)
    // Any thread. Returns how many it measured.
    std::size_t measureAdmission(const DanmakuList& list, const StoppedAdmission& admission) const;
    // Waits for a text being measured, then lets no job measure again.
    void close();

private:
    // Measures the model's text and hands the width to the model; false once closed.
    bool measureModel(DanmakuBaseModel& model) const;

    mutable std::mutex m_mutex;
    const DanmakuTextMeasurer* m_measurer;   // none once closed
};
