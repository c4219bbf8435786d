#pragma once

// The replies of the mail reading screens, read once: the exchange with a correspondent (the
// history of the reading screen, or the followed member's exchange) and the correspondent's
// profile.
//
// An exchange entry without sender is left out; send times read "yy-MM-dd HH:mm" in local time and
// the mails come sorted by that text, oldest first. A voice mail's length is at least 1 ms, so its
// bubble always shows.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class Mail;
class UserInfo;

struct MailHistoryReply {
    // Who the nicknames of the mails come from.
    struct Parties {
        uint32_t me = 0;
        std::string myNickname;
        std::string theirNickname;
    };

    int retcode = 0;
    std::vector<std::shared_ptr<Mail>> mails;
    // The first mail of the other member in the reply's own order (before sorting).
    std::string firstOtherMsgId;

    // The reading screen's history: "msg_list" entries, ids under "msg_id".
    static MailHistoryReply readHistory(const kit::Value& value, const Parties& parties);
    // The followed member's exchange: "list" entries, ids under "msgid", with their recipients.
    static MailHistoryReply readExchange(const kit::Value& value, const Parties& parties);

    static std::string sendTimeText(const kit::Value& entry);
    static void sortBySendTime(std::vector<std::shared_ptr<Mail>>& mails);
};

struct MailProfileReply {
    // The correspondent, or nothing when the reply is no member (retcode not 1, or no sex).
    static std::shared_ptr<UserInfo> read(const kit::Value& value);
};

} // namespace zelmora
