#include "player/danmaku/DanmakuFilter.h"

#include "player/danmaku/DanmakuTime.h"

DanmakuList::Tail DanmakuFilter::filterDanmakus(const std::shared_ptr<const DanmakuList>& danmakus,
                                                const DanmakuTime& time) const
{
    if (!danmakus || danmakus->empty())
        return {};
    const DanmakuList::Key* keys = danmakus->keys();
    if (!(keys[danmakus->size() - 1].time >= time.time))
        return {};
    if (keys[0].time >= time.time)
        return { danmakus, 0 };
    return { danmakus, cutWithDanmakus(*danmakus, time) };
}

std::size_t DanmakuFilter::cutWithDanmakus(const DanmakuList& danmakus, const DanmakuTime& time) const
{
    // The compact keys hold the comments' times: the search reads no model (a jump lands on a
    // stretch of the list no tick has touched lately).
    const DanmakuList::Key* keys = danmakus.keys();
    std::size_t lo = 0, hi = danmakus.size() - 1;
    while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        if (keys[mid].time >= time.time)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}
