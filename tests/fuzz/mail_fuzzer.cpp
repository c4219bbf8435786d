// Mail: the replies of the mail boxes, of the reading screens, of the compose screen and of the
// recommended members read from JSON text, then what the mail rows and member rows show of them;
// no text shown is longer than its cap.

#include "Extends/ShownText.h"
#include "Mail/MailHistoryReply.h"
#include "Mail/MailListReply.h"
#include "Mail/MailRows.h"
#include "Mail/MailSendRequests.h"
#include "Mail/RecommendUsersRequests.h"
#include "Modal/Mail.h"
#include "Relations/MailPermissionReply.h"
#include "tests/fuzz/FuzzMembers.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void showRows(const std::vector<std::shared_ptr<zelmora::Mail>>& mails)
{
    for (const auto& mail : mails) {
        for (const std::string* text :
            { &mail->subject, &mail->content, &mail->summary, &mail->user_info_detail, &mail->user_info_nickname })
            fuzz::require(text->size() <= zelmora::ShownText::kMaxBytes, "a mail's text is within the cap");
        (void)mail->height();
        (void)mail->linkurl();
    }
}

// Rows as a box list keeps them: read when shown, found by id, freed by sender, removed.
void listRows(const kit::Value& reply, uint32_t box)
{
    zelmora::MailRows rows(box);
    for (auto& row : zelmora::MailPageReply::read(reply).rows)
        rows.append(std::move(row));
    rows.freeToRead(1000001);
    std::vector<std::shared_ptr<zelmora::Mail>> shown;
    for (std::size_t row = 0; row < rows.size(); row += 2)
        shown.push_back(rows.at(row));
    showRows(shown);
    if (!shown.empty())
        (void)rows.indexOf(std::make_shared<zelmora::Mail>(*shown.back()));
    rows.remove(shown);
}

void readBoxes(const kit::Value& reply)
{
    (void)zelmora::MailCountReply::read(reply);
    for (uint32_t box : { 0u, 1u, 2u, 3u })
        listRows(reply, box);
    (void)zelmora::MailReadReply::read(reply);
}

void readExchanges(const kit::Value& reply)
{
    const zelmora::MailHistoryReply::Parties parties { 1000001, "me", "them" };
    showRows(zelmora::MailHistoryReply::readHistory(reply, parties).mails);
    showRows(zelmora::MailHistoryReply::readExchange(reply, parties).mails);
    if (auto correspondent = zelmora::MailProfileReply::read(reply))
        fuzz::describeMember(*correspondent);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = kit::parseJson(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    readBoxes(*value);
    readExchanges(*value);
    (void)zelmora::MailSendReply::read(*value);
    (void)zelmora::MailPermissionReply::read(*value);
    for (const auto& member : zelmora::RecommendUsersReply::read(*value, 2024, "0229").members)
        fuzz::describeMember(*member);
    return 0;
}
