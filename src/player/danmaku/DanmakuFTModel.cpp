#include "player/danmaku/DanmakuFTModel.h"

void DanmakuFTModel::layoutWithScreenWidth(float width)
{
    px = static_cast<float>((width - size.width) * 0.5);
    if (label)
        label->setAlpha(remainTime > 0 && remainTime < duration ? 1 : 0);
}
