#include "player/danmaku/DanmakuRecordingLabel.h"

#include "platform/foundation/RunLoop.h"
#include "player/danmaku/DanmakuRecordingCanvas.h"

#include <algorithm>

void DanmakuRecordingLabel::setAlpha(double alpha)
{
    DanmakuLabel::setAlpha(alpha);
    m_canvas->record(DanmakuRecordingCanvas::EventKind::Alpha, *this, m_frame, alpha);
}

void DanmakuRecordingLabel::setFrame(const ui::Rect& frame)
{
    m_moving = false;
    DanmakuLabel::setFrame(frame);
    m_canvas->record(DanmakuRecordingCanvas::EventKind::Frame, *this, frame, 0);
}

void DanmakuRecordingLabel::animateFrame(const ui::Rect& to, double duration)
{
    ui::Rect from = presentationFrame();
    DanmakuLabel::setFrame(to);
    m_canvas->record(DanmakuRecordingCanvas::EventKind::Animate, *this, to, duration);
    if (duration <= 0) {
        m_moving = false;
        return;
    }
    m_moving = true;
    m_move = { from, to, fnd::RunLoop::main().now(), duration };
}

ui::Rect DanmakuRecordingLabel::presentationFrame() const
{
    if (!m_moving)
        return m_frame;
    double f = std::clamp((fnd::RunLoop::main().now() - m_move.start) / m_move.duration, 0.0, 1.0);
    auto mix = [f](double a, double b) { return a + (b - a) * f; };
    return { mix(m_move.from.x(), m_move.to.x()), mix(m_move.from.y(), m_move.to.y()),
             mix(m_move.from.width(), m_move.to.width()), mix(m_move.from.height(), m_move.to.height()) };
}

bool DanmakuRecordingLabel::isAnimating() const
{
    return m_moving && fnd::RunLoop::main().now() < m_move.start + m_move.duration;
}

void DanmakuRecordingLabel::cancelAnimations()
{
    if (!m_moving)
        return;
    // A cancelled move leaves the label at its end value, as removing a view animation does.
    m_moving = false;
    m_canvas->record(DanmakuRecordingCanvas::EventKind::Cancel, *this, m_frame, 0);
}

void DanmakuRecordingLabel::removeFromCanvas()
{
    m_canvas->detach(*this);
}
