#pragma once

// The member notices the chat link brought since the chat hub last started (someone looked at the
// member, followed, sent a greeting ...), newest first, with how many are not yet looked at. Kept in
// memory only: a sign-out or the end of the process forgets them. Main thread only.

#include "Modal/UserInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class NotifierManager {
public:
    NotifierManager() = default;

    // Puts the notice first and counts it unread.
    void addNewMatchUser(std::shared_ptr<UserInfo> notice);
    void clear();
    bool hasNotify() const { return !m_entries.empty(); }
    // The newest notice's nickname and text, "%@ %@"; the empty text without notices.
    std::string lastNotifyMsg() const;
    // The newest notice's time; 0 without notices.
    std::int64_t lastNotifyTime() const;

    const std::vector<std::shared_ptr<UserInfo>>& entries() const { return m_entries; }
    std::uint32_t unReadCount() const { return m_unReadCount; }
    // The notice list sets it to 0 when it opens.
    void setUnReadCount(std::uint32_t count) { m_unReadCount = count; }

private:
    std::vector<std::shared_ptr<UserInfo>> m_entries;
    std::uint32_t m_unReadCount = 0;
};

} // namespace zelmora
