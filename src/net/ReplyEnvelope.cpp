#include "net/ReplyEnvelope.h"

#include "platform/foundation/DecimalNumber.h"

#include <cmath>
#include <cstdlib>

std::string ReplyEnvelope::errorcode(const fnd::Value& reply)
{
    return fnd::describeMember(reply, "errorcode");
}

bool ReplyEnvelope::isOk(const fnd::Value& reply)
{
    return errorcode(reply) == ErrorCode::Ok;
}

const fnd::Value& ReplyEnvelope::result(const fnd::Value& reply)
{
    static const fnd::Value none;
    if (!reply.is_object())
        return none;
    auto it = reply.find("result");
    return it == reply.end() ? none : *it;
}

std::vector<std::reference_wrapper<const fnd::Value>> ReplyEnvelope::records(const fnd::Value& list)
{
    std::vector<std::reference_wrapper<const fnd::Value>> found;
    if (!list.is_array())
        return found;
    found.reserve(list.size());
    for (const auto& element : list) {
        if (element.is_object())
            found.emplace_back(element);
    }
    return found;
}

long long ReplyEnvelope::total(const fnd::Value& reply)
{
    return integerMember(reply, "total");
}

long long ReplyEnvelope::integerMember(const fnd::Value& reply, const std::string& key)
{
    if (!reply.is_object())
        return 0;
    auto it = reply.find(key);
    if (it == reply.end())
        return 0;
    if (it->is_number_integer())
        return it->get<long long>();
    if (it->is_number()) {
        double value = it->get<double>();
        return std::isfinite(value) && std::fabs(value) < 9.0e18 ? static_cast<long long>(value) : 0;
    }
    if (it->is_string()) {
        // Leading numeric part, as the phone's integerValue reads it.
        return fnd::DecimalNumber::leading(it->get_ref<const std::string&>()).integerValue();
    }
    return 0;
}
