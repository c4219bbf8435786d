#pragma once

// The requests of the mail reading screens, on the API host with client id 11 where they carry one:
//
//   2   GET  /uic/infoquery.php          the correspondent: q_uid, userinfotypes, token, uid, ifself=0
//   5   GET  /msg/chat.php               the history with the correspondent: uid, another_uid, token
//   5   GET  /app.php                    the followed member's exchange: action=chat&fun=chat_list,
//                                        uid, another_uid, token (no client id)
//   23  GET  /msg/showmsg.php            a locked mail of that exchange, opened with a stamp
//   6   GET  /relation/http_blacklist.php  type=isblack: whether the correspondent is blocked
//   3   GET  /relation/http_blacklist.php  type=add
//   7   GET  /relation/http_blacklist.php  type=delete
//   8   POST /msg/dosend.php             a text reply as multipart fields: from, to, subject,
//                                        content, token, clientid, src=3[, reply_msg_id]
//
// Texts in parameter texts are escaped as values; multipart fields carry them as they are.

#include "Mail/MailRequests.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <string>

namespace zelmora {

class MailReadRequests {
public:
    static constexpr uint32_t CATALOG_PROFILE = 2;
    static constexpr uint32_t CATALOG_BLOCK = 3;
    static constexpr uint32_t CATALOG_HISTORY = 5;
    static constexpr uint32_t CATALOG_BLOCK_STATE = 6;
    static constexpr uint32_t CATALOG_UNBLOCK = 7;
    static constexpr uint32_t CATALOG_REPLY = 8;
    static constexpr uint32_t CATALOG_LOCKED_MAIL = 23;

    static constexpr const char* PROFILE_CODES = "[2,3,5,6,100,101,104,105,112,114,221]";
    static constexpr const char* REPLY_SUBJECT = "msg from iPhone";
    static constexpr const char* REPLY_SRC = "3";

    static MailRequest profile(const MailRequester& requester, uint32_t correspondent);
    static MailRequest history(const MailRequester& requester, uint32_t correspondent);
    static MailRequest exchange(const MailRequester& requester, uint32_t member);
    static MailRequest lockedMail(const MailRequester& requester, const std::string& msgId);
    static MailRequest blockState(const MailRequester& requester, uint32_t correspondent);
    static MailRequest block(const MailRequester& requester, uint32_t correspondent);
    static MailRequest unblock(const MailRequester& requester, uint32_t correspondent);
    // `replyMsgId` names the answered mail; empty when the member answers its own mail.
    static MailRequest reply(const MailRequester& requester, uint32_t correspondent, const std::string& content,
        const std::string& replyMsgId);
};

} // namespace zelmora
