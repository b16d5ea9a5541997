#include "player/danmaku/DanmakuRecordingCanvas.h"

#include "platform/foundation/RunLoop.h"
#include "player/danmaku/DanmakuRecordingLabel.h"

#include <algorithm>

DanmakuRecordingCanvas::~DanmakuRecordingCanvas()
{
    for (auto* label : m_subviews)
        label->m_onCanvas = false;
}

std::unique_ptr<DanmakuLabel> DanmakuRecordingCanvas::makeLabel()
{
    ++m_counts.labelsMade;
    return std::make_unique<DanmakuRecordingLabel>(*this, m_nextId++);
}

void DanmakuRecordingCanvas::insertLabel(DanmakuLabel& label, std::size_t index)
{
    auto& recording = static_cast<DanmakuRecordingLabel&>(label);
    detach(recording);
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), &recording);
    recording.m_onCanvas = true;
    ++m_counts.inserts;
    if (m_keepLog)
        m_log.push_back({ EventKind::Insert, recording.id(), recording.frame(), static_cast<double>(index),
                          fnd::RunLoop::main().now() });
}

void DanmakuRecordingCanvas::detach(DanmakuRecordingLabel& label)
{
    if (!label.m_onCanvas)
        return;
    auto at = std::find(m_subviews.begin(), m_subviews.end(), &label);
    if (at != m_subviews.end())
        m_subviews.erase(at);
    label.m_onCanvas = false;
    ++m_counts.removals;
    if (m_keepLog)
        m_log.push_back({ EventKind::Remove, label.id(), label.frame(), 0, fnd::RunLoop::main().now() });
}

void DanmakuRecordingCanvas::record(EventKind kind, const DanmakuRecordingLabel& label, const ui::Rect& frame,
                                    double value)
{
    switch (kind) {
    case EventKind::Frame:
        ++m_counts.frames;
        break;
    case EventKind::Animate:
        ++m_counts.animations;
        break;
    case EventKind::Cancel:
        ++m_counts.cancels;
        break;
    case EventKind::Alpha:
        ++m_counts.alphas;
        break;
    default:
        break;
    }
    if (m_keepLog)
        m_log.push_back({ kind, label.id(), frame, value, fnd::RunLoop::main().now() });
}
