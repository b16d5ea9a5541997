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
