#pragma once

// The member notices the chat link brought since the chat hub last started (someone looked at the
// member, followed, sent a greeting ...), newest first, with how many are not yet looked at. Kept in
// memory only: a sign-out or the end of the process forgets them. Main thread only.
//
// A peer may send notices without end, so the list keeps the newest kMaxEntries (the notice list
// shows them all, asking for their members' details twenty at a time), and a member's notice of a
// kind already listed replaces the older one and comes first. The unread count never exceeds the
// notices kept.

#include "Modal/UserInfo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class NotifierManager {
public:
    static constexpr std::size_t kMaxEntries = 100;

    NotifierManager() = default;

    // Puts the notice first and counts it unread; linear in the notices kept.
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
