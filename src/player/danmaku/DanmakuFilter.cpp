#include "player/danmaku/DanmakuFilter.h"

#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuTime.h"

DanmakuList::Tail DanmakuFilter::filterDanmakus(const std::shared_ptr<const DanmakuList>& danmakus,
                                                const DanmakuTime& time) const
{
    if (!danmakus || danmakus->empty())
        return {};
    if (!(*danmakus)[danmakus->size() - 1]->isDraw(time.time))
        return {};
    if ((*danmakus)[0]->isDraw(time.time))
        return { danmakus, 0 };
    return { danmakus, cutWithDanmakus(*danmakus, time) };
}

std::size_t DanmakuFilter::cutWithDanmakus(const DanmakuList& danmakus, const DanmakuTime& time) const
{
    std::size_t lo = 0, hi = danmakus.size() - 1;
    while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        if (danmakus[mid]->isDraw(time.time))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}
