/*
 * Holds box rows that begin as raw reply elements and become shared Mail objects one by one when
 * at() is asked for them. The other methods check a row's Mail first and fall back to the raw
 * element, so lookups and bulk changes work on both forms without reading more rows. Positions
 * shift when a row is erased.
 */
#include "Mail/MailRows.h"

#include "Mail/MailListReply.h"
#include "Modal/Mail.h"

#include <algorithm>
#include <unordered_set>

namespace zelmora {

void MailRows::append(kit::Value element)
{
    m_rows.push_back({ std::move(element), nullptr });
}

const std::shared_ptr<Mail>& MailRows::at(std::size_t row)
{
    // A row past the end throws std::out_of_range. The returned reference points into the vector,
    // so copy the pointer before an append or erase.
    auto& slot = m_rows.at(row);
    if (!slot.mail) {
        slot.mail = MailPageReply::readRow(slot.element, m_box);
        slot.element = nullptr; // Read once; the Mail holds what the row is from now on.
    }
    return slot.mail;
}

std::string MailRows::idOf(const Row& row)
{
    return row.mail ? row.mail->msg_id : MailPageReply::rowId(row.element);
}

std::optional<std::size_t> MailRows::indexOf(const std::shared_ptr<Mail>& mail) const
{
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.mail == mail; });
    // A mail with an empty id is not searched by id, as it would match another row that has none.
    if (found == m_rows.end() && mail && !mail->msg_id.empty())
        found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return idOf(row) == mail->msg_id; });
    if (found == m_rows.end())
        return std::nullopt;
    return std::size_t(found - m_rows.begin());
}

void MailRows::erase(std::size_t row)
{
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(row));
}

void MailRows::remove(const std::vector<std::shared_ptr<Mail>>& mails)
{
    std::unordered_set<const Mail*> chosen, found;
    for (const auto& mail : mails)
        chosen.insert(mail.get());
    std::erase_if(m_rows, [&](const Row& row) {
        if (!row.mail || !chosen.contains(row.mail.get()))
            return false;
        found.insert(row.mail.get());
        return true;
    });
    for (const auto& mail : mails) { // A row made anew since it was chosen: by its id.
        if (found.contains(mail.get()))
            continue;
        if (auto row = indexOf(mail))
            erase(*row);
    }
}

void MailRows::freeToRead(uint32_t uid)
{
    for (auto& row : m_rows) {
        // A row not yet read is changed in its raw element, from which at() builds the Mail later.
        if (row.mail && row.mail->from_uid == uid)
            row.mail->read_free = 1;
        else if (!row.mail && MailPageReply::senderOf(row.element) == uid)
            row.element["read_free"] = 1;
    }
}

std::size_t MailRows::madeCount() const
{
    return std::size_t(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return row.mail != nullptr; }));
}

} // namespace zelmora
