#pragma once

#include "platforms/VDPlatformModel.h"

#include "platform/foundation/ListReply.h"

#include <cstddef>
#include <memory>
#include <vector>

// One of the home tab's platform lists. A platform comes as a model, or as a record of a reply
// that the list keeps: a record becomes its model when first read (its row shown or tapped), so
// a reply of a hundred thousand platforms costs the models of the rows seen, not a hundred
// thousand. The model read is the one the record would have given at once.
class PlatformList {
public:
    void clear();
    void push_back(std::shared_ptr<VDPlatformModel> platform);
    // The record at `index` of `reply`; the list holds on to the reply.
    void pushRecord(const std::shared_ptr<const fnd::ListReply>& reply, size_t index);
    void reserve(size_t count) { m_entries.reserve(count); }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // The model at `index` (< size()), made from its record on first reading.
    const std::shared_ptr<VDPlatformModel>& operator[](size_t index) const;

private:
    struct Entry {
        const fnd::ListReply* reply = nullptr;   // with the record's index, when the model is to be made
        size_t index = 0;
        std::shared_ptr<VDPlatformModel> model;
    };
    mutable std::vector<Entry> m_entries;
    std::vector<std::shared_ptr<const fnd::ListReply>> m_replies;   // what the records are in
};
