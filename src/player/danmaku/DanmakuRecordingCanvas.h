#pragma once

#include "player/danmaku/DanmakuCanvas.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DanmakuRecordingLabel;

// A canvas without pixels: it keeps the labels in subview order and counts (and, when asked,
// logs) every frame, move and removal the renderer issues, so tests and benchmarks can see
// what the renderer did.
class DanmakuRecordingCanvas : public DanmakuCanvas {
public:
    enum class EventKind { Insert, Remove, Frame, Animate, Cancel, Alpha };
    struct Event {
        EventKind kind;
        std::uint64_t label;
        ui::Rect frame;       // Frame, Animate (the target), Insert (the frame then)
        double value = 0;     // Animate: duration; Alpha: alpha; Insert: index
        double time = 0;      // the run loop's time
    };
    struct Counts {
        std::size_t labelsMade = 0;
        std::size_t inserts = 0;
        std::size_t removals = 0;
        std::size_t frames = 0;
        std::size_t animations = 0;
        std::size_t cancels = 0;
        std::size_t alphas = 0;
    };

    explicit DanmakuRecordingCanvas(ui::Size size = { 375, 300 })
        : m_size(size)
    {
    }
    ~DanmakuRecordingCanvas() override;

    ui::Size canvasSize() const override { return m_size; }
    void setCanvasSize(ui::Size size) override { m_size = size; }
    std::unique_ptr<DanmakuLabel> makeLabel() override;
    void insertLabel(DanmakuLabel& label, std::size_t index) override;

    // The labels on the canvas, back to front.
    const std::vector<DanmakuRecordingLabel*>& subviews() const { return m_subviews; }
    const Counts& counts() const { return m_counts; }
    void setKeepLog(bool keep) { m_keepLog = keep; }
    const std::vector<Event>& log() const { return m_log; }
    void clearLog() { m_log.clear(); }

private:
    friend class DanmakuRecordingLabel;
    void record(EventKind kind, const DanmakuRecordingLabel& label, const ui::Rect& frame, double value);
    void detach(DanmakuRecordingLabel& label);

    ui::Size m_size;
    std::vector<DanmakuRecordingLabel*> m_subviews;
    Counts m_counts;
    bool m_keepLog = false;
    std::vector<Event> m_log;
    std::uint64_t m_nextId = 1;
};
