#include "player/danmaku/DanmakuFTRetainer.h"

#include "player/danmaku/DanmakuBaseModel.h"

std::int64_t DanmakuFTRetainer::rowCountFor(double height) const
{
    return DanmakuRetainer::rowCountFor(height) / 2;
}

bool DanmakuFTRetainer::checkIsWillHitWithWidth(float, const DanmakuBaseModel& holder, const DanmakuBaseModel&) const
{
    return holder.remainTime > 0;
}

bool DanmakuFTRetainer::willHitWhateverWidth(float width, const DanmakuBaseModel& holder,
                                             const DanmakuBaseModel& newcomer) const
{
    return checkIsWillHitWithWidth(width, holder, newcomer);
}
