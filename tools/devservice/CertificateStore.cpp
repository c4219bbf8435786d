/*
 * Holds only the states that were set; for a member or kind without an entry, state() answers the
 * fixed starting state and adds nothing to the map.
 */
#include "tools/devservice/CertificateStore.h"

#include <algorithm>
#include <string>

namespace devservice {

bool CertificateStore::isKind(std::int64_t kind)
{
    return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

int CertificateStore::initialState(int kind)
{
    switch (kind) {
    case 2:
        return ACCEPTED;
    case 9:
        return UNDER_REVIEW;
    default:
        return NOT_SENT;
    }
}

int CertificateStore::state(std::int64_t uid, int kind) const
{
    std::lock_guard lock(m_mutex);
    auto member = m_states.find(uid);
    if (member == m_states.end())
        return initialState(kind);
    auto found = member->second.find(kind);
    return found == member->second.end() ? initialState(kind) : found->second;
}

void CertificateStore::setState(std::int64_t uid, int kind, int newState)
{
    std::lock_guard lock(m_mutex);
    m_states[uid][kind] = newState;
}

// Takes no lock itself, because state() locks the non-recursive mutex for each kind and would
// deadlock. A setState on another thread can therefore fall between two of the reads.
kit::Value CertificateStore::states(std::int64_t uid) const
{
    kit::Value result = kit::Value::object();
    for (int kind : kKinds)
        result[std::to_string(kind)] = state(uid, kind);
    return result;
}

} // namespace devservice
