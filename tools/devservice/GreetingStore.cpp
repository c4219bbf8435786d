/*
 * Keeps stamp balances and sent greetings in two database tables. Public calls take the database
 * lock before preparing their statement and hold it to the end. A member without a stamps row
 * counts as holding the starting balance; the row itself is written on the first attempt to take
 * or add stamps.
 */
#include "tools/devservice/GreetingStore.h"

namespace devservice {

// OR IGNORE leaves an existing balance untouched. Takes no lock itself: the callers already hold
// it.
bool GreetingStore::ensureBalance(std::int64_t uid)
{
    auto statement = m_database.prepare("INSERT OR IGNORE INTO stamps (uid, balance) VALUES (?1, ?2)");
    statement.bindInt(1, uid).bindInt(2, STARTING_STAMPS);
    return statement.run();
}

int GreetingStore::stamps(std::int64_t uid)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT balance FROM stamps WHERE uid = ?1");
    statement.bindInt(1, uid);
    return statement.step() ? static_cast<int>(statement.integer(0)) : STARTING_STAMPS;
}

bool GreetingStore::takeStamps(std::int64_t uid, int count)
{
    auto lock = m_database.lock();
    // A count below 1 is refused, since subtracting a negative number would add stamps.
    if (count < 1 || !ensureBalance(uid))
        return false;
    // The condition on balance makes check and deduction one step. From 5 stamps, taking 2 leaves
    // 3; taking 4 then matches no row, so changes() is 0 and the 3 remain.
    auto statement = m_database.prepare("UPDATE stamps SET balance = balance - ?2 WHERE uid = ?1 AND balance >= ?2");
    statement.bindInt(1, uid).bindInt(2, count);
    return statement.run() && m_database.changes() == 1;
}

bool GreetingStore::addStamps(std::int64_t uid, int count)
{
    auto lock = m_database.lock();
    // Without the row the UPDATE would match nothing; a new member given 10 ends with 15.
    if (!ensureBalance(uid))
        return false;
    auto statement = m_database.prepare("UPDATE stamps SET balance = balance + ?2 WHERE uid = ?1");
    statement.bindInt(1, uid).bindInt(2, count);
    return statement.run();
}

bool GreetingStore::record(std::int64_t from, std::int64_t to, std::string_view text, bool paid, std::int64_t sentAt)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare(
        "INSERT INTO greetings (from_uid, to_uid, text, paid, sent_at) VALUES (?1, ?2, ?3, ?4, ?5)");
    statement.bindInt(1, from).bindInt(2, to).bindText(3, text).bindInt(4, paid ? 1 : 0).bindInt(5, sentAt);
    return statement.run();
}

int GreetingStore::freeGreetingsAfter(std::int64_t from, std::int64_t after)
{
    auto lock = m_database.lock();
    // Strictly later than the bound, so a greeting sent exactly then no longer counts.
    auto statement = m_database.prepare(
        "SELECT COUNT(*) FROM greetings WHERE from_uid = ?1 AND paid = 0 AND sent_at > ?2");
    statement.bindInt(1, from).bindInt(2, after);
    return statement.step() ? static_cast<int>(statement.integer(0)) : 0;
}

// Counts paid and free greetings alike, to whichever receiver.
int GreetingStore::greetingsWithTextAfter(std::int64_t from, std::string_view text, std::int64_t after)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare(
        "SELECT COUNT(*) FROM greetings WHERE from_uid = ?1 AND text = ?2 AND sent_at > ?3");
    statement.bindInt(1, from).bindText(2, text).bindInt(3, after);
    return statement.step() ? static_cast<int>(statement.integer(0)) : 0;
}

} // namespace devservice
