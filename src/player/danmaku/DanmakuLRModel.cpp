#include "player/danmaku/DanmakuLRModel.h"

void DanmakuLRModel::layoutWithScreenWidth(float width)
{
    px = pxWithScreenWidth(width, remainTime);
}

float DanmakuLRModel::pxWithScreenWidth(float width, float remain) const
{
    double w = size.width;
    return static_cast<float>(static_cast<double>(remain) * ((width + w) / static_cast<double>(duration)) - w);
}
