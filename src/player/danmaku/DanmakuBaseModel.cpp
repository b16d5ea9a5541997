#include "player/danmaku/DanmakuBaseModel.h"

#include "player/danmaku/DanmakuTextMeasurer.h"

void DanmakuBaseModel::measureSizeWithPaintHeight(double paintHeight, const DanmakuTextMeasurer& measurer)
{
    if (isMeasured)
        return;
    size = { text ? measurer.widthOfText(*text, textSize) : 0.0, paintHeight };
    isMeasured = true;
}

bool DanmakuBaseModel::measureSizeQuicklyWithPaintHeight(double paintHeight, const DanmakuTextMeasurer& measurer)
{
    if (isMeasured)
        return true;
    std::optional<double> width = text ? measurer.quickWidthOfText(*text, textSize) : 0.0;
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
