#include "player/danmaku/DanmakuAheadMeasurer.h"

#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuList.h"
#include "player/danmaku/DanmakuTextMeasurer.h"

#include <algorithm>

std::size_t DanmakuAheadMeasurer::measure(const DanmakuList& list, float from, float to, std::size_t limit) const
{
    const DanmakuList::Key* keys = list.keys();
    const DanmakuList::Key* end = keys + list.size();
    const DanmakuList::Key* key = std::lower_bound(keys, end, from,
                                                   [](const DanmakuList::Key& k, float time) { return k.time < time; });
    std::size_t measured = 0;
    for (; key != end && key->time <= to && measured < limit; ++key) {
        // A model's text and size never change once it is in a list, so reading them here races
        // with nothing the main thread does; its measured size is left to the main thread.
        const DanmakuBaseModel& model = *list[static_cast<std::size_t>(key - keys)];
        if (!model.text)
            continue;
        // One text at a time under the lock, so that close() waits for one layout at most.
        std::lock_guard lock(m_mutex);
        if (!m_measurer)
            break;
        m_measurer->widthOfText(*model.text, model.textSize);
        ++measured;
    }
    return measured;
}

void DanmakuAheadMeasurer::close()
{
    std::lock_guard lock(m_mutex);
    m_measurer = nullptr;
}
