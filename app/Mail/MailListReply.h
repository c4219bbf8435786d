#pragma once

// The replies of the mail box lists, read once: the count, a page of rows (mail and the service's
// advertising rows, msg_type 9) and one mail opened for reading. A page's rows are kept as they
// came; each becomes a Mail with readRow() when the list needs it (MailRows).

#include "kit/foundation/Value.h"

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
    std::vector<kit::Value> rows; // The dictionaries of `msg_list`, in order.

    static MailPageReply read(const kit::Value& value);
    // A row of a page of `box`: mail or an ad. Send times are written "yyyy-MM-dd HH:mm" in local time.
    static std::shared_ptr<Mail> readRow(const kit::Value& element, uint32_t box);
    // What the list asks of rows it has not read yet.
    static bool isAd(const kit::Value& element);
    static std::string rowId(const kit::Value& element); // msg_id of mail, ad_id of an ad.
    static uint32_t senderOf(const kit::Value& element);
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
