#pragma once

#include "player/danmaku/DanmakuAllocator.h"

#include <cstddef>
#include <memory>
#include <vector>

class DanmakuBaseModel;
class DanmakuConfiguration;
class DanmakuSource;

// The comments of a video sorted by time, immutable once built: threads share it, and a change
// builds a new list. Beside the models it keeps each comment's time and own-comment flag in one
// compact array, so the renderer can walk the past part of the list without touching models.
// A model's time, type and isSelfID must not change while it is in a list.
class DanmakuList {
public:
    struct Key {
        float time;
        bool isSelf;
        bool isScrolling;
    };

    // A long list's arrays are mapped as DanmakuMemory maps them.
    using Models = std::vector<std::shared_ptr<DanmakuBaseModel>, DanmakuAllocator<std::shared_ptr<DanmakuBaseModel>>>;
    using Keys = std::vector<Key, DanmakuAllocator<Key>>;

    // The part of a list from `start` to its end; an empty tail has no list.
    struct Tail {
        std::shared_ptr<const DanmakuList> list;
        std::size_t start = 0;

        std::size_t size() const;
        bool empty() const { return size() == 0; }
        const std::shared_ptr<DanmakuBaseModel>& operator[](std::size_t i) const;
    };

    DanmakuList() = default;
    // The models must be sorted by time.
    explicit DanmakuList(std::vector<std::shared_ptr<DanmakuBaseModel>> models);

    // A shared list; a long one is freed on the global queue when its last holder lets go, so
    // that replacing a video's list never stalls the main thread.
    static std::shared_ptr<const DanmakuList> make(std::vector<std::shared_ptr<DanmakuBaseModel>> models);

    // Builds the models of every usable record (null elements and unusable records are skipped)
    // and sorts them by time; equal times keep the order of the records.
    static std::shared_ptr<const DanmakuList> prepare(const std::vector<std::shared_ptr<DanmakuSource>>& sources,
                                                      const DanmakuConfiguration& configuration);
    // A copy with the model put after every comment that is not later than it.
    std::shared_ptr<const DanmakuList> inserting(const std::shared_ptr<DanmakuBaseModel>& model) const;

    std::size_t size() const { return m_models.size(); }
    bool empty() const { return m_models.empty(); }
    const std::shared_ptr<DanmakuBaseModel>& operator[](std::size_t i) const { return m_models[i]; }
    const Models& models() const { return m_models; }
    const Key* keys() const { return m_keys.data(); }
    // The whole list as a tail.
    static Tail all(std::shared_ptr<const DanmakuList> list) { return { std::move(list), 0 }; }

private:
    // The same with the keys already made (one per model, in the models' order).
    static std::shared_ptr<const DanmakuList> make(Models models, Keys keys);
    // Owns a list just made; a long one is taken apart on the global queue when let go.
    static std::shared_ptr<const DanmakuList> share(const DanmakuList* list);

    Models m_models;
    Keys m_keys;
};
