/*
 * Fills and reads PlatformList. A ready model goes in as it is, while a reply record goes in as a
 * reply pointer plus an index. operator[] turns a record into its model on the first read and
 * caches it in the entry.
 */
#include "platforms/PlatformList.h"

void PlatformList::clear()
{
    m_entries.clear();
    m_replies.clear();
}

void PlatformList::push_back(std::shared_ptr<VDPlatformModel> platform)
{
    m_entries.push_back({ nullptr, 0, std::move(platform) });
}

void PlatformList::pushRecord(const std::shared_ptr<const fnd::ListReply>& reply, size_t index)
{
    // Only the last kept reply is compared, so a run of records from one reply keeps a single
    // owning pointer to it.
    if (m_replies.empty() || m_replies.back() != reply)
        m_replies.push_back(reply);
    m_entries.push_back({ reply.get(), index, nullptr });
}

const std::shared_ptr<VDPlatformModel>& PlatformList::operator[](size_t index) const
{
    // The entries are mutable so that this const read can store the model it makes; every later
    // read returns that same pointer.
    Entry& entry = m_entries[index];
    if (!entry.model && entry.reply) {
        entry.model = std::make_shared<VDPlatformModel>();
        entry.model->setValuesForKeysWithDictionary(entry.reply->record(entry.index));
    }
    return entry.model;
}
