#include "Chat/NotifierManager.h"

#include "kit/foundation/Format.h"

namespace zelmora {

void NotifierManager::addNewMatchUser(std::shared_ptr<UserInfo> notice)
{
    if (!notice)
        return;
    m_entries.insert(m_entries.begin(), std::move(notice));
    ++m_unReadCount;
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
