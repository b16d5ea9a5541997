#pragma once

#include "player/danmaku/DanmakuFTRetainer.h"

// Rows for fixed comments in the lower half: row 0 is the bottom row.
class DanmakuFBRetainer : public DanmakuFTRetainer {
public:
    float getpyDicForType(unsigned type, int row) const override;

protected:
    double rowOfPy(double py) const override;
};
