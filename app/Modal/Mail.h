#pragma once

// One entry of a site-mail box: who wrote to whom, subject, body, send time, read and payment
// states, an optional voice clip, and the row height the mail lists need. Advertisement rows that
// the service mixes into the inbox use the same class (msgType 9).

#include <cstdint>
#include <string>

namespace zelmora {

class Mail {
public:
    // An empty mail whose text width is 640 on tablets and 260 on phones.
    Mail();

    // Turns the HTML body into plain text (line breaks for <br /> and <p>).
    void contentUnescapingFromHTML();
    // The row height, computed on first use from the body drawn in the 16-point system font.
    uint32_t height();
    void setHeight(uint32_t height) { m_height = height; }
    // A voice mail's link is its id cut to the first two "_"-separated parts; other mails keep the
    // stored link.
    std::string linkurl() const;
    void setLinkurl(std::string linkurl) { m_linkurl = std::move(linkurl); }
    void normalizedMsgId();

    std::string msg_id;
    uint32_t from_uid = 0;
    uint32_t to_uid = 0;
    uint32_t to_status = 0;
    std::string subject;
    std::string user_info_nickname;
    std::string user_info_detail;
    std::string send_time_string;
    std::string content;
    std::string summary;
    uint32_t rude_type = 0;
    uint32_t read_free = 0;
    uint32_t boxType = 0; // 0 unread, 1 inbox, 2 outbox, 3 administrator mail.
    bool checkState = false;
    uint32_t sendStampType = 1;
    uint32_t voicelength = 0;
    uint32_t msgType = 0; // 9 an advertisement row; 1 a voice mail once the body is loaded.
    int32_t status = 0;
    uint32_t width = 260;

private:
    uint32_t m_height = 0;
    std::string m_linkurl;
};

} // namespace zelmora
