#pragma once

#include "player/danmaku/DanmakuBaseModel.h"

// A comment that scrolls from the right edge to beyond the left one. Its speed grows with its
// width, so long comments travel faster than short ones.
class DanmakuLRModel : public DanmakuBaseModel {
public:
    void layoutWithScreenWidth(float width) override;
    float pxWithScreenWidth(float width, float remain) const override;
};
