#include "player/danmaku/DanmakuList.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Logger.h"
#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuTimeSort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

std::size_t DanmakuList::Tail::size() const
{
    return list && start < list->size() ? list->size() - start : 0;
}

const std::shared_ptr<DanmakuBaseModel>& DanmakuList::Tail::operator[](std::size_t i) const
{
    return (*list)[start + i];
}

DanmakuList::DanmakuList(std::vector<std::shared_ptr<DanmakuBaseModel>> models)
    : m_models(std::move(models))
{
    m_keys.reserve(m_models.size());
    for (const auto& model : m_models)
        m_keys.push_back({ model->time, model->isSelfID, model->danmakuType == 0 });
}

namespace {

struct alignas(std::max_align_t) Slot {
    std::byte bytes[DanmakuFactory::slotSize];
};

class ModelBlock {
public:
    explicit ModelBlock(std::size_t capacity)
        : m_slots(new Slot[capacity])
        , m_capacity(capacity)
    {
    }
    ~ModelBlock()
    {
        for (DanmakuBaseModel* model : m_models)
            model->~DanmakuBaseModel();
    }
    ModelBlock(const ModelBlock&) = delete;
    ModelBlock& operator=(const ModelBlock&) = delete;

    DanmakuBaseModel* place(DanmakuFactory::Fields fields, const DanmakuConfiguration& configuration)
    {
        if (m_models.empty())
            m_models.reserve(m_capacity);
        DanmakuBaseModel* model = DanmakuFactory::placeDanmakuWithFields(&m_slots[m_count], std::move(fields),
                                                                         configuration);
        if (model) {
            m_models.push_back(model);
            ++m_count;
        }
        return model;
    }
    // The models placed so far, in the order they were placed.
    const std::vector<DanmakuBaseModel*>& models() const { return m_models; }

private:
    std::unique_ptr<Slot[]> m_slots;
    std::vector<DanmakuBaseModel*> m_models;
    std::size_t m_capacity;
    std::size_t m_count = 0;
};

// Freeing a million models takes tens of milliseconds: big ones go to the global queue.
constexpr std::size_t freeInBackgroundFrom = 4096;

template<typename T>
void freeInBackground(T* object)
{
    fnd::Dispatch::releaseOnGlobal(std::shared_ptr<const T>(object));
}


}

std::shared_ptr<const DanmakuList> DanmakuList::prepare(const std::vector<std::shared_ptr<DanmakuSource>>& sources,
                                                        const DanmakuConfiguration& configuration)
{
    bool logging = fnd::Logger::enabled();
    // One pass over the records in their order, texts bounded on the way, so that building in
    // time order below does not jump around the records and their texts.
    std::vector<DanmakuFactory::Fields> fields;
    fields.reserve(sources.size());
    for (const auto& source : sources) {
        if (logging)
            fnd::debugLog("----%@", source ? "DanmakuSource" : "(null)");
        if (!source)
            continue;
        if (auto read = DanmakuFactory::readSource(*source))
            fields.push_back(std::move(*read));
    }

    // Sort (time, position) pairs packed in one integer: equal times keep the records' order.
    DanmakuTimeSort::Keys order(fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k)
        order[k] = DanmakuTimeSort::key(fields[k].time, static_cast<std::uint32_t>(k));
    DanmakuTimeSort::sort(order);

    // All models live in one block, made in time order: one allocation instead of one per
    // comment, and consecutive comments sit next to each other in memory. Each model's pointer
    // shares the block's ownership, so a model outlives the list while anyone holds it.
    std::shared_ptr<ModelBlock> block;
    if (order.size() >= freeInBackgroundFrom)
        block = std::shared_ptr<ModelBlock>(new ModelBlock(order.size()), freeInBackground<ModelBlock>);
    else
        block = std::make_shared<ModelBlock>(order.size());
    // The models are built first and shared after: taking a share is an atomic operation, which
    // would hold up the reads of the fields (in time order, so scattered) that the building has
    // in flight. The fields of the comments a little further on are fetched ahead. The keys come
    // from the fields, so that the built models need not be read again.
    constexpr std::size_t fetchAhead = 16;
    std::vector<Key> keys;
    keys.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + fetchAhead < order.size())
            __builtin_prefetch(&fields[static_cast<std::size_t>(order[i + fetchAhead] & 0xFFFFFFFFu)]);
        auto k = static_cast<std::size_t>(order[i] & 0xFFFFFFFFu);
        Key key { fields[k].time, false, fields[k].type == 0 };
        if (block->place(std::move(fields[k]), configuration))
            keys.push_back(key);
    }
    std::vector<std::shared_ptr<DanmakuBaseModel>> models;
    models.reserve(block->models().size());
    for (DanmakuBaseModel* model : block->models())
        models.emplace_back(block, model);
    return make(std::move(models), std::move(keys));
}

std::shared_ptr<const DanmakuList> DanmakuList::make(std::vector<std::shared_ptr<DanmakuBaseModel>> models)
{
    return share(new DanmakuList(std::move(models)));
}

std::shared_ptr<const DanmakuList> DanmakuList::make(std::vector<std::shared_ptr<DanmakuBaseModel>> models,
                                                     std::vector<Key> keys)
{
    auto* list = new DanmakuList();
    list->m_models = std::move(models);
    list->m_keys = std::move(keys);
    return share(list);
}

std::shared_ptr<const DanmakuList> DanmakuList::share(const DanmakuList* list)
{
    if (list->size() >= freeInBackgroundFrom)
        return std::shared_ptr<const DanmakuList>(list, freeInBackground<const DanmakuList>);
    return std::shared_ptr<const DanmakuList>(list);
}

std::shared_ptr<const DanmakuList> DanmakuList::inserting(const std::shared_ptr<DanmakuBaseModel>& model) const
{
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), model->time,
                               [](float time, const Key& key) { return time < key.time; });
    auto position = static_cast<std::size_t>(at - m_keys.begin());
    std::vector<std::shared_ptr<DanmakuBaseModel>> models;
    models.reserve(m_models.size() + 1);
    models.insert(models.end(), m_models.begin(), m_models.begin() + static_cast<std::ptrdiff_t>(position));
    models.push_back(model);
    models.insert(models.end(), m_models.begin() + static_cast<std::ptrdiff_t>(position), m_models.end());
    return make(std::move(models));
}
