#pragma once

#include "player/danmaku/DanmakuFTModel.h"

// A fixed comment in the bottom rows; it differs from the top one only by its allocator.
class DanmakuFBModel : public DanmakuFTModel {
};
