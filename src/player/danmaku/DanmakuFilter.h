#pragma once

#include "player/danmaku/DanmakuList.h"

class DanmakuTime;

// Finds the part of the time-sorted list that is not yet in the past.
class DanmakuFilter {
public:
    // The tail from the first comment whose time is at or after the clock's time; an empty tail
    // when every comment is past or the list is empty.
    DanmakuList::Tail filterDanmakus(const std::shared_ptr<const DanmakuList>& danmakus, const DanmakuTime& time) const;
    // The binary search: the index of the first comment not in the past, for a list whose first
    // comment is past and whose last is not.
    std::size_t cutWithDanmakus(const DanmakuList& danmakus, const DanmakuTime& time) const;
};
