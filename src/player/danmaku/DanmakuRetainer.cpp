#include "player/danmaku/DanmakuRetainer.h"

#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuConfiguration.h"

#include <algorithm>
#include <cmath>

double DanmakuRetainer::paintHeight() const
{
    return m_configuration ? m_configuration->paintHeight : 0.0;
}

void DanmakuRetainer::setCanvasSize(ui::Size size)
{
    m_canvasSize = size;
    m_maxPyIndex = std::min<std::int64_t>(rowCountFor(size.height), maxRows);
}

std::int64_t DanmakuRetainer::rowCountFor(double height) const
{
    double rows = std::trunc(height / paintHeight());
    // A zero row height or an odd canvas gives no rows rather than a wild count.
    return std::isfinite(rows) && rows > 0 ? static_cast<std::int64_t>(std::min(rows, 1e9)) : 0;
}

void DanmakuRetainer::clearVisibleDanmaku(const DanmakuBaseModel& model)
{
    double row = rowOfPy(model.py);
    if (!(row >= 0 && row < maxRows))
        return;
    auto& holder = m_hitDanmakus[static_cast<size_t>(row)];
    if (holder.get() == &model)
        holder.reset();
}

double DanmakuRetainer::rowOfPy(double py) const
{
    return std::trunc(py / paintHeight());
}

float DanmakuRetainer::layoutPyForDanmaku(const std::shared_ptr<DanmakuBaseModel>& model)
{
    float none = static_cast<float>(-paintHeight());
    if (m_maxPyIndex < 1)
        return none;
    int rows = static_cast<int>(m_maxPyIndex);
    float width = static_cast<float>(m_canvasSize.width);
    for (int row = 0; row < rows; ++row) {
        auto& holder = m_hitDanmakus[static_cast<size_t>(row)];
        if (!holder || !checkIsWillHitWithWidth(width, *holder, *model)) {
            holder = model;
            return getpyDicForType(model->danmakuType, row);
        }
    }
    return none;
}

float DanmakuRetainer::getpyDicForType(unsigned, int row) const
{
    return static_cast<float>(row * paintHeight());
}

bool DanmakuRetainer::checkIsWillHitWithWidth(float width, const DanmakuBaseModel& holder,
                                              const DanmakuBaseModel& newcomer) const
{
    if (holder.remainTime <= 0)
        return false;
    // The holder's tail has not yet cleared the newcomer's start.
    if (holder.px + holder.size.width > newcomer.px)
        return true;
    // Where both are when the first of them leaves: a faster newcomer must not catch up.
    float m = std::min(holder.remainTime, newcomer.remainTime);
    float a = holder.pxWithScreenWidth(width, holder.remainTime - m);
    float b = newcomer.pxWithScreenWidth(width, newcomer.remainTime - m);
    return a + holder.size.width > b;
}

bool DanmakuRetainer::isFullWhateverWidth(const DanmakuBaseModel& newcomer) const
{
    if (m_maxPyIndex < 1)
        return true;
    int rows = static_cast<int>(m_maxPyIndex);
    float width = static_cast<float>(m_canvasSize.width);
    for (int row = 0; row < rows; ++row) {
        const auto& holder = m_hitDanmakus[static_cast<size_t>(row)];
        if (!holder || !willHitWhateverWidth(width, *holder, newcomer))
            return false;
    }
    return true;
}

bool DanmakuRetainer::willHitWhateverWidth(float width, const DanmakuBaseModel& holder,
                                           const DanmakuBaseModel& newcomer) const
{
    if (holder.remainTime <= 0)
        return false;
    // Worked out for two scrolling comments only.
    if (holder.danmakuType != 0 || newcomer.danmakuType != 0 || !(newcomer.duration > 0))
        return false;
    // checkIsWillHitWithWidth holds when either of its two tests does. Both compare a fixed
    // length with the newcomer's left edge at some remaining time r, which is
    // r * (width + w) / duration - w for a width w: each test reads D - s * w > 0 with
    // s = r / duration - 1. The larger of the two sides is a convex function of w, so it is
    // positive for every w >= 0 when it is at w = 0, where the two cross, and far out. A margin
    // of half a point covers the rounding of the actual computation.
    constexpr double margin = 0.5;
    const double d = newcomer.duration;
    const double canvas = width;
    const auto left = [&](double remain) { return remain * canvas / d; };   // the edge at w = 0
    const double rn = newcomer.remainTime;
    const double m = std::min(holder.remainTime, newcomer.remainTime);
    // The holder's tail is beyond the newcomer's start.
    const double d1 = (holder.px + holder.size.width) - left(rn);
    const double s1 = rn / d - 1;
    // Where both are when the first of them leaves.
    const double d2 = (holder.pxWithScreenWidth(width, holder.remainTime - static_cast<float>(m)) + holder.size.width)
        - left(rn - m);
    const double s2 = (rn - m) / d - 1;
    const auto above = [&](double w) { return std::max(d1 - s1 * w, d2 - s2 * w) > margin; };
    if (!above(0))
        return false;
    // Far out: one side must grow (or stay above) without end.
    const bool farAbove = s1 < 0 || s2 < 0 || (s1 == 0 && d1 > margin) || (s2 == 0 && d2 > margin);
    if (!farAbove)
        return false;
    if (s1 != s2) {
        double crossing = (d1 - d2) / (s1 - s2);
        if (crossing > 0 && !above(crossing))
            return false;
    }
    return true;
}

void DanmakuRetainer::clear()
{
    for (auto& holder : m_hitDanmakus)
        holder.reset();
}

const std::shared_ptr<DanmakuBaseModel>& DanmakuRetainer::holder(int row) const
{
    static const std::shared_ptr<DanmakuBaseModel> none;
    return row >= 0 && row < maxRows ? m_hitDanmakus[static_cast<size_t>(row)] : none;
}
