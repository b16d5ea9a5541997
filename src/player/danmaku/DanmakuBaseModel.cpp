#include "player/danmaku/DanmakuBaseModel.h"

#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuTextMeasurer.h"

#include <cmath>

ui::Color DanmakuBaseModel::textColor() const
{
    return DanmakuFactory::colorWithComponents(colorComponents);
}

void DanmakuBaseModel::keepWidthMeasuredAhead(double width)
{
    const auto narrowed = static_cast<float>(width);
    if (static_cast<double>(narrowed) == width)
        widthAhead.store(narrowed, std::memory_order_relaxed);
}

std::optional<double> DanmakuBaseModel::knownWidth() const
{
    if (const float ahead = widthAhead.load(std::memory_order_relaxed); !std::isnan(ahead))
        return static_cast<double>(ahead);
    if (!text)
        return 0.0;
    return std::nullopt;
}

void DanmakuBaseModel::measureSizeWithPaintHeight(double paintHeight, const DanmakuTextMeasurer& measurer)
{
    if (isMeasured)
        return;
    const std::optional<double> known = knownWidth();
    size = { known ? *known : measurer.widthOfText(*text, textSize), paintHeight };
    isMeasured = true;
}

bool DanmakuBaseModel::measureSizeQuicklyWithPaintHeight(double paintHeight, const DanmakuTextMeasurer& measurer)
{
    if (isMeasured)
        return true;
    std::optional<double> width = knownWidth();
    if (!width)
        width = measurer.quickWidthOfText(*text, textSize);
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
