#pragma once

// The rows of a mail box list, in order. A page's rows stay as the service sent them until the list
// needs one as a Mail (the table shows it, the member opens or selects it), so that a page of
// thousands costs the main thread the rows on screen, not all of them.

#include "kit/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zelmora {

class Mail;

class MailRows {
public:
    explicit MailRows(uint32_t box)
        : m_box(box)
    {
    }

    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    void clear() { m_rows.clear(); }
    void append(kit::Value element);

    // The row's Mail, read on the first call and the same object afterwards.
    const std::shared_ptr<Mail>& at(std::size_t row);
    // By the Mail object; failing that (a refresh made the row anew), by the mail's id.
    std::optional<std::size_t> indexOf(const std::shared_ptr<Mail>& mail) const;
    void erase(std::size_t row);
    // Removes the rows of these mails in one pass.
    void remove(const std::vector<std::shared_ptr<Mail>>& mails);
    // Every row of mail from `uid` becomes free to read, read yet or not.
    void freeToRead(uint32_t uid);
    // How many rows were read into a Mail so far.
    std::size_t madeCount() const;

private:
    struct Row {
        kit::Value element;
        std::shared_ptr<Mail> mail; // Once read.
    };
    static std::string idOf(const Row& row);

    uint32_t m_box;
    std::vector<Row> m_rows;
};

} // namespace zelmora
