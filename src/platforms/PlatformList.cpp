#include "platforms/PlatformList.h"

void PlatformList::clear()
{
    m_entries.clear();
    m_replies.clear();
}

void PlatformList::push_back(std::shared_ptr<VDPlatformModel> platform)
{
    m_entries.push_back({ nullptr, std::move(platform) });
}

void PlatformList::pushRecord(const std::shared_ptr<const fnd::Value>& reply, const fnd::Value& record)
{
    if (m_replies.empty() || m_replies.back() != reply)
        m_replies.push_back(reply);
    m_entries.push_back({ &record, nullptr });
}

const std::shared_ptr<VDPlatformModel>& PlatformList::operator[](size_t index) const
{
    Entry& entry = m_entries[index];
    if (!entry.model && entry.record) {
        entry.model = std::make_shared<VDPlatformModel>();
        entry.model->setValuesForKeysWithDictionary(*entry.record);
    }
    return entry.model;
}
