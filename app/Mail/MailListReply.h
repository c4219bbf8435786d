#pragma once

// The replies of the mail box lists, read once: the count, a page of rows (mail and the service's
// advertising rows, msg_type 9) and one mail opened for reading.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class Mail;

struct MailCountReply {
    int retcode = 0;
    uint32_t count = 0;

    static MailCountReply read(const kit::Value& value);
};

struct MailPageReply {
    static constexpr uint32_t AD_TYPE = 9;

    int retcode = 0;
    std::vector<std::shared_ptr<Mail>> mails;

    // Rows of a page of `box`; send times are written "yyyy-MM-dd HH:mm" in local time.
    static MailPageReply read(const kit::Value& value, uint32_t box);
    static std::shared_ptr<Mail> readMail(const kit::Value& element, uint32_t box);
    static std::shared_ptr<Mail> readAd(const kit::Value& element, uint32_t box);
    static std::string sendTimeText(const kit::Value& element);
};

struct MailReadReply {
    static constexpr int NO_STAMP = -8;

    int retcode = 0;
    uint32_t from_uid = 0;
    std::string content;
    uint32_t to_status = 0;
    uint32_t voicemsg = 0;
    uint32_t voicelength = 0;

    static MailReadReply read(const kit::Value& value);
};

} // namespace zelmora
