#pragma once

#include "player/danmaku/DanmakuRetainer.h"

// Rows for fixed comments in the upper half, counted from the top. A row is busy while its
// holder has time left.
class DanmakuFTRetainer : public DanmakuRetainer {
public:
    bool checkIsWillHitWithWidth(float width, const DanmakuBaseModel& holder,
                                 const DanmakuBaseModel& newcomer) const override;
    // The same: the width plays no part.
    bool willHitWhateverWidth(float width, const DanmakuBaseModel& holder,
                              const DanmakuBaseModel& newcomer) const override;

protected:
    // Half the rows of the canvas.
    std::int64_t rowCountFor(double height) const override;
};
