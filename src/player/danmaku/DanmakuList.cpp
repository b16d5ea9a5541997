#include "player/danmaku/DanmakuList.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Logger.h"
#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuMemory.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuTimeSort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
    : m_models(std::make_move_iterator(models.begin()), std::make_move_iterator(models.end()))
{
    m_keys.reserve(m_models.size());
    for (const auto& model : m_models)
        m_keys.push_back({ model->time, model->isSelfID, model->danmakuType == 0 });
}

namespace {

// The models of one preparation, side by side in the records' order: one allocation instead of
// one per comment, written from start to end.
class ModelBlock {
public:
    explicit ModelBlock(std::size_t capacity)
        : m_slots(static_cast<std::byte*>(DanmakuMemory::allocate(capacity * DanmakuFactory::slotSize)))
        , m_capacity(capacity)
    {
    }
    ~ModelBlock()
    {
        for (std::size_t i = 0; i < m_count; ++i)
            model(i)->~DanmakuBaseModel();
        DanmakuMemory::release(m_slots, m_capacity * DanmakuFactory::slotSize);
    }
    ModelBlock(const ModelBlock&) = delete;
    ModelBlock& operator=(const ModelBlock&) = delete;

    std::size_t count() const { return m_count; }
    bool place(DanmakuFactory::Fields fields, const DanmakuConfiguration& configuration)
    {
        void* slot = m_slots + m_count * DanmakuFactory::slotSize;
        if (!DanmakuFactory::placeDanmakuWithFields(slot, std::move(fields), configuration))
            return false;
        ++m_count;
        return true;
    }
    // Every kind of model starts with its base, so a slot's address is its model's.
    DanmakuBaseModel* model(std::size_t i) const
    {
        return std::launder(reinterpret_cast<DanmakuBaseModel*>(m_slots + i * DanmakuFactory::slotSize));
    }

private:
    std::byte* m_slots;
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
    // One pass over the records in their order builds each model straight into the next slot of
    // one block: every record, text and slot is touched once, one after the other. Only the
    // (time, slot) keys are sorted; the list points into the block in time order. Each model's
    // pointer shares the block's ownership, so a model outlives the list while anyone holds it.
    std::shared_ptr<ModelBlock> block;
    if (sources.size() >= freeInBackgroundFrom)
        block = std::shared_ptr<ModelBlock>(new ModelBlock(sources.size()), freeInBackground<ModelBlock>);
    else
        block = std::make_shared<ModelBlock>(sources.size());
    // A key's low half is the slot and, in its lowest bit, whether the comment scrolls, so that
    // the keys of the list come from the sorted keys alone, without reading the models again.
    // (A list of 2^31 comments would need hundreds of gigabytes before the slots ran out.)
    DanmakuTimeSort::Keys order;
    order.reserve(sources.size());
    bool logging = fnd::Logger::enabled();
    for (const auto& source : sources) {
        if (logging)
            fnd::debugLog("----%@", source ? "DanmakuSource" : "(null)");
        if (!source)
            continue;
        auto read = DanmakuFactory::readSource(*source);
        if (!read)
            continue;
        const float time = read->time;
        const bool scrolling = read->type == 0;
        const auto slot = static_cast<std::uint32_t>(block->count());
        if (block->place(std::move(*read), configuration))
            order.push_back(DanmakuTimeSort::key(time, slot << 1 | (scrolling ? 1u : 0u)));
    }
    DanmakuTimeSort::sort(order);

    // The shares are taken after the building: taking one is an atomic operation, which would
    // hold up the reads of the records that the building has in flight.
    Models models;
    models.reserve(order.size());
    Keys keys;
    keys.reserve(order.size());
    for (std::uint64_t key : order) {
        const std::uint32_t low = DanmakuTimeSort::low(key);
        keys.push_back({ DanmakuTimeSort::time(key), false, (low & 1u) != 0 });
        models.emplace_back(block, block->model(low >> 1));
    }
    return make(std::move(models), std::move(keys));
}

std::shared_ptr<const DanmakuList> DanmakuList::make(std::vector<std::shared_ptr<DanmakuBaseModel>> models)
{
    return share(new DanmakuList(std::move(models)));
}

std::shared_ptr<const DanmakuList> DanmakuList::make(Models models, Keys keys)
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
    auto position = at - m_keys.begin();
    Models models;
    models.reserve(m_models.size() + 1);
    models.insert(models.end(), m_models.begin(), m_models.begin() + position);
    models.push_back(model);
    models.insert(models.end(), m_models.begin() + position, m_models.end());
    Keys keys;
    keys.reserve(m_keys.size() + 1);
    keys.insert(keys.end(), m_keys.begin(), at);
    keys.push_back({ model->time, model->isSelfID, model->danmakuType == 0 });
    keys.insert(keys.end(), at, m_keys.end());
    return make(std::move(models), std::move(keys));
}
