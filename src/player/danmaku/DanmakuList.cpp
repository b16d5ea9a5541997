#include "player/danmaku/DanmakuList.h"

#include "platform/foundation/Logger.h"
#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuSource.h"

#include <algorithm>
#include <bit>
#include <cstdint>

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
        m_keys.push_back({ model->time, model->isSelfID });
}

namespace {

// A float's bits turned so that unsigned order is numeric order (times are finite).
std::uint32_t orderedBits(float value)
{
    auto bits = std::bit_cast<std::uint32_t>(value == 0.0f ? 0.0f : value);
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

}

std::shared_ptr<const DanmakuList> DanmakuList::prepare(const std::vector<std::shared_ptr<DanmakuSource>>& sources,
                                                        const DanmakuConfiguration& configuration)
{
    bool logging = fnd::Logger::enabled();
    std::vector<DanmakuFactory::Fields> fields;
    std::vector<std::uint32_t> sourceIndex;
    fields.reserve(sources.size());
    sourceIndex.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (logging)
            fnd::debugLog("----%@", sources[i] ? "DanmakuSource" : "(null)");
        if (!sources[i])
            continue;
        if (auto read = DanmakuFactory::readSource(*sources[i])) {
            fields.push_back(*read);
            sourceIndex.push_back(static_cast<std::uint32_t>(i));
        }
    }

    // Sort (time, position) pairs packed in one integer: equal times keep the records' order.
    std::vector<std::uint64_t> order(fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k)
        order[k] = (std::uint64_t(orderedBits(fields[k].time)) << 32) | k;
    std::sort(order.begin(), order.end());

    // Models are made in time order, so consecutive comments sit next to each other in memory.
    std::vector<std::shared_ptr<DanmakuBaseModel>> models;
    models.reserve(order.size());
    for (std::uint64_t packed : order) {
        auto k = static_cast<std::size_t>(packed & 0xFFFFFFFFu);
        models.push_back(DanmakuFactory::createDanmakuWithFields(fields[k], sources[sourceIndex[k]]->m, configuration));
    }
    return std::make_shared<const DanmakuList>(std::move(models));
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
    return std::make_shared<const DanmakuList>(std::move(models));
}
