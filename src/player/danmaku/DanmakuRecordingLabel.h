#pragma once

#include "player/danmaku/DanmakuLabel.h"

#include <cstdint>

class DanmakuRecordingCanvas;

// A label of the recording canvas: keeps its place among the canvas's subviews and its running
// move, and interpolates the move on the main run loop's clock.
class DanmakuRecordingLabel : public DanmakuLabel {
public:
    DanmakuRecordingLabel(DanmakuRecordingCanvas& canvas, std::uint64_t id)
        : m_canvas(&canvas)
        , m_id(id)
    {
    }

    std::uint64_t id() const { return m_id; }
    bool isOnCanvas() const { return m_onCanvas; }

    void setAlpha(double alpha) override;
    void setFrame(const ui::Rect& frame) override;
    void animateFrame(const ui::Rect& to, double duration) override;
    ui::Rect presentationFrame() const override;
    bool isAnimating() const override;
    void cancelAnimations() override;
    void removeFromCanvas() override;

    // The move in progress: from, to, start time and duration on the run loop's clock.
    struct Move {
        ui::Rect from;
        ui::Rect to;
        double start = 0;
        double duration = 0;
    };
    const Move* move() const { return m_moving ? &m_move : nullptr; }

private:
    friend class DanmakuRecordingCanvas;
    DanmakuRecordingCanvas* m_canvas;
    std::uint64_t m_id;
    bool m_onCanvas = false;
    bool m_moving = false;
    Move m_move;
};
