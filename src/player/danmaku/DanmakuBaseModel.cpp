#include "player/danmaku/DanmakuBaseModel.h"

#include "player/danmaku/DanmakuTextMeasurer.h"

#include <cmath>

void DanmakuBaseModel::keepWidthMeasuredAhead(double width)
{
    const auto narrowed = static_cast<float>(width);
    if (static_cast<double>(narrowed) == width)
        widthAhead.store(narrowed, std::memory_order_relaxed);
}

void DanmakuBaseModel::measureSizeWithPaintHeight(double paintHeight, const DanmakuTextMeasurer& measurer)
{
    if (isMeasured)
        return;
    const float ahead = widthAhead.load(std::memory_order_relaxed);
    const double width = !std::isnan(ahead) ? static_cast<double>(ahead) : text ? measurer.widthOfText(*text, textSize) : 0.0;
    size = { width, paintHeight };
    isMeasured = true;
}

bool DanmakuBaseModel::measureSizeQuicklyWithPaintHeight(double paintHeight, const DanmakuTextMeasurer& measurer)
{
    if (isMeasured)
        return true;
    const float ahead = widthAhead.load(std::memory_order_relaxed);
    std::optional<double> width = !std::isnan(ahead) ? static_cast<double>(ahead)
        : text                                       ? measurer.quickWidthOfText(*text, textSize)
                                                     : 0.0;
    if (!width)
        return false;
    size = { *width, paintHeight };
    isMeasured = true;
    return true;
}

void DanmakuBaseModel::layoutWithScreenWidth(float)
{
}

float DanmakuBaseModel::pxWithScreenWidth(float, float) const
{
    return static_cast<float>(-size.width);
}
