/*
 * Newest notices are inserted at the front, so the text and time of the latest one are read from
 * the first element, and the last element is the one to drop.
 */
#include "Chat/NotifierManager.h"

#include "kit/foundation/Format.h"

#include <algorithm>

namespace zelmora {

void NotifierManager::addNewMatchUser(std::shared_ptr<UserInfo> notice)
{
    if (!notice)
        return;
    auto same = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const auto& entry) { return entry->uid == notice->uid && entry->msgType == notice->msgType; });
    // A replaced entry frees its own place, so the oldest is dropped only when the list is full
    // and nothing was replaced.
    if (same != m_entries.end())
        m_entries.erase(same);
    else if (m_entries.size() == kMaxEntries)
        m_entries.pop_back();
    m_entries.insert(m_entries.begin(), std::move(notice));
    // With 3 notices all unread, a replacement gives min(3 + 1, 3) = 3.
    m_unReadCount = static_cast<std::uint32_t>(
        std::min<std::size_t>(std::size_t { m_unReadCount } + 1, m_entries.size()));
}

void NotifierManager::clear()
{
    m_entries.clear();
    m_unReadCount = 0;
}

std::string NotifierManager::lastNotifyMsg() const
{
    if (m_entries.empty())
        return "";
    const UserInfo& newest = *m_entries.front();
    return kit::format("%@ %@", newest.nickName, newest.mostRecentMessage);
}

std::int64_t NotifierManager::lastNotifyTime() const
{
    return m_entries.empty() ? 0 : m_entries.front()->mostRecentDate;
}

} // namespace zelmora
