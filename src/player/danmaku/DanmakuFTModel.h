#pragma once

#include "player/danmaku/DanmakuBaseModel.h"

// A comment that stands centred in a top row; visible only while its own time runs, so one
// admitted ahead of time waits invisibly.
class DanmakuFTModel : public DanmakuBaseModel {
public:
    void layoutWithScreenWidth(float width) override;
};
