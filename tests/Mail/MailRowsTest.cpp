#include "Mail/MailRows.h"
#include "Mail/MailRequests.h"
#include "Modal/Mail.h"

#include <gtest/gtest.h>

namespace zelmora::testing {
namespace {

// A page of 3,000 rows: mail from three senders, not free to read, and an ad at row 5.
MailRows bigPage()
{
    MailRows rows(MailRequests::BOX_INBOX);
    for (int row = 0; row < 3000; ++row) {
        if (row == 5) {
            rows.append({ { "msg_type", 9 }, { "ad_id", "ad5" }, { "title", "Offer" } });
            continue;
        }
        rows.append({ { "msg_id", "m" + std::to_string(row) }, { "from_uid", 100 + row % 3 }, { "read_free", 0 } });
    }
    return rows;
}

std::shared_ptr<Mail> mailWithId(const std::string& id)
{
    auto mail = std::make_shared<Mail>();
    mail->msg_id = id;
    return mail;
}

// A page of thousands of rows once became thousands of Mail objects as it arrived, seconds of the
// main thread: a row is read when the list asks for it, and what was done to it before still holds.
TEST(MailRows, aRowIsReadWhenAskedForAndKeepsWhatWasDoneToItBefore)
{
    auto rows = bigPage();
    rows.freeToRead(101);
    EXPECT_EQ(rows.indexOf(mailWithId("m2999")), 2999u);
    EXPECT_EQ(rows.indexOf(mailWithId("ad5")), 5u);
    EXPECT_EQ(rows.indexOf(mailWithId("m5")), std::nullopt);
    EXPECT_EQ(rows.madeCount(), 0u);

    EXPECT_EQ(rows.at(1)->read_free, 1u) << "freed before it was read";
    EXPECT_EQ(rows.at(2)->read_free, 0u);
    EXPECT_EQ(rows.at(5)->msgType, 9u);
    EXPECT_EQ(rows.at(1), rows.at(1)) << "read once";
    EXPECT_EQ(rows.madeCount(), 3u);
    rows.freeToRead(102);
    EXPECT_EQ(rows.at(2)->read_free, 1u) << "freed after it was read";
    EXPECT_EQ(rows.at(2001)->read_free, 0u);
    EXPECT_EQ(rows.at(2999)->read_free, 1u);
}

TEST(MailRows, chosenRowsGoInOnePassAndARowMadeAnewIsFoundByItsId)
{
    auto rows = bigPage();
    std::vector<std::shared_ptr<Mail>> chosen;
    for (std::size_t row = 0; row < rows.size(); row += 2)
        chosen.push_back(rows.at(row));
    chosen.push_back(mailWithId("m2999")); // Chosen before a refresh read the page again.
    rows.remove(chosen);
    EXPECT_EQ(rows.size(), 1499u);
    EXPECT_EQ(rows.at(0)->msg_id, "m1");
    EXPECT_EQ(rows.indexOf(mailWithId("m2999")), std::nullopt);
    EXPECT_EQ(rows.indexOf(mailWithId("m2997")), 1498u);
}

} // namespace
} // namespace zelmora::testing
