#include "player/danmaku/DanmakuFBRetainer.h"

#include <cmath>

float DanmakuFBRetainer::getpyDicForType(unsigned, int row) const
{
    return static_cast<float>(m_canvasSize.height - (row + 1) * paintHeight());
}

double DanmakuFBRetainer::rowOfPy(double py) const
{
    return std::trunc((m_canvasSize.height - py) / paintHeight()) - 1;
}
