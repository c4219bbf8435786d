/*
 * Reads and writes member rows in SQLite through one shared Database. The methods that callers use
 * take the database lock, directly or through findWhere() or update(), prepare a statement, bind
 * its values and run it. A loaded member comes from two tables: readMember() turns the row of
 * members into a Member, then loadFields() adds the free profile fields from member_fields.
 * Writers report success as a bool, except insert(), which returns the stored member or an error.
 */
#include "tools/devservice/MemberStore.h"

#include "kit/foundation/Text.h"

namespace devservice {

namespace {

// The order is a contract with readMember(), which reads by position from uid at 0 to unread_mail
// at 20, and with the placeholders that bindMember() fills. A new column has to be added in all
// three places, and the INSERT needs one more placeholder.
constexpr const char* COLUMNS = "uid, account, mobile, nickname, sex, birth_year, birthday, province, city, height, "
                                "weight, degree, marriage, income, zodiac, house, note, avatar_file, status, "
                                "last_login, unread_mail";

Member readMember(const SqliteStatement& row)
{
    Member member;
    member.uid = row.integer(0);
    member.account = row.text(1);
    member.mobile = row.text(2);
    member.nickname = row.text(3);
    member.sex = row.text(4);
    member.birthYear = static_cast<int>(row.integer(5));
    member.birthday = row.text(6);
    member.province = row.text(7);
    member.city = row.text(8);
    member.height = static_cast<int>(row.integer(9));
    member.weight = static_cast<int>(row.integer(10));
    member.degree = row.text(11);
    member.marriage = row.text(12);
    member.income = row.text(13);
    member.zodiac = row.text(14);
    member.house = row.text(15);
    member.note = row.text(16);
    member.avatarFile = row.text(17);
    member.status = static_cast<int>(row.integer(18));
    member.lastLogin = row.integer(19);
    member.unreadMail = static_cast<int>(row.integer(20));
    return member;
}

// SQLite treats NULLs in a unique column as distinct, while two empty texts would clash, so an
// absent value is stored as NULL.
void bindOptionalText(SqliteStatement& statement, int index, const std::string& text)
{
    if (text.empty())
        statement.bindNull(index); // Several members may lack an account or a mobile number.
    else
        statement.bindText(index, text);
}

// The uid has no placeholder because the INSERT computes it, so each index here equals the
// column's position in readMember(): account is 1 in both. The password hash follows as 21,
// outside COLUMNS, and an empty one becomes NULL, which passwordHash() later reports as no hash.
void bindMember(SqliteStatement& statement, const Member& member, std::string_view passwordHash)
{
    bindOptionalText(statement, 1, member.account);
    bindOptionalText(statement, 2, member.mobile);
    statement.bindText(3, member.nickname).bindText(4, member.sex).bindInt(5, member.birthYear);
    statement.bindText(6, member.birthday).bindText(7, member.province).bindText(8, member.city);
    statement.bindInt(9, member.height).bindInt(10, member.weight).bindText(11, member.degree);
    statement.bindText(12, member.marriage).bindText(13, member.income).bindText(14, member.zodiac);
    statement.bindText(15, member.house).bindText(16, member.note).bindText(17, member.avatarFile);
    statement.bindInt(18, member.status).bindInt(19, member.lastLogin).bindInt(20, member.unreadMail);
    if (passwordHash.empty())
        statement.bindNull(21);
    else
        statement.bindText(21, passwordHash);
}

} // namespace

std::optional<Member> MemberStore::find(std::int64_t uid)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare(std::string("SELECT ") + COLUMNS + " FROM members WHERE uid = ?1");
    statement.bindInt(1, uid);
    if (!statement.step())
        return std::nullopt;
    auto member = readMember(statement);
    // Runs under the lock taken above, since loadFields() takes none itself.
    loadFields(member);
    return member;
}

std::optional<Member> MemberStore::findByAccount(std::string_view account)
{
    // Without this an empty sign-on name would go to the database as a search value.
    if (account.empty())
        return std::nullopt;
    // insert() stores accounts in lower case, so the searched text must be lowered too. One
    // placeholder serves both columns.
    return findWhere("account = ?1 OR mobile = ?1", kit::text::toLowerAscii(account));
}

// The condition becomes part of the SQL text, so it must be a constant from the code; outside
// input belongs in value, which is bound as ?1. If several rows match, the first one delivered is
// returned.
std::optional<Member> MemberStore::findWhere(const char* condition, std::string_view value)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare(std::string("SELECT ") + COLUMNS + " FROM members WHERE " + condition);
    statement.bindText(1, value);
    if (!statement.step())
        return std::nullopt;
    auto member = readMember(statement);
    loadFields(member);
    return member;
}

// Gives no value both for an unknown uid and for a member stored without a password hash.
std::optional<std::string> MemberStore::passwordHash(std::int64_t uid)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT password_hash FROM members WHERE uid = ?1");
    statement.bindInt(1, uid);
    if (!statement.step() || statement.isNull(0))
        return std::nullopt;
    return statement.text(0);
}

std::int64_t MemberStore::count()
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT COUNT(*) FROM members");
    return statement.step() ? statement.integer(0) : 0;
}

std::vector<std::int64_t> MemberStore::uids()
{
    auto lock = m_database.lock();
    // Members with the same last_login come in ascending uid order, which keeps the list stable
    // between calls.
    auto statement = m_database.prepare("SELECT uid FROM members ORDER BY last_login DESC, uid");
    std::vector<std::int64_t> all;
    while (statement.step())
        all.push_back(statement.integer(0));
    return all;
}

// The new uid is one above the highest in use: an empty table gives 10000 + 1 = 10001, and a
// highest uid of 10007 gives 10008. The entries in member.fields are not written here; setFields()
// does that.
kit::Result<Member> MemberStore::insert(Member member, std::string_view passwordHash)
{
    member.account = kit::text::toLowerAscii(member.account);
    // Held until lastInsertId() has been read, so that no other insert under this lock can change
    // that id in between.
    auto lock = m_database.lock();
    // Member ids start at 10001 so that they never look like small counters.
    auto statement = m_database.prepare(std::string("INSERT INTO members (") + COLUMNS
        + ", password_hash) VALUES ((SELECT COALESCE(MAX(uid), 10000) + 1 FROM members), "
          "?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)");
    bindMember(statement, member, passwordHash);
    if (!statement.run())
        return kit::makeError("the account or mobile number is taken");
    member.uid = m_database.lastInsertId();
    return member;
}

bool MemberStore::setPasswordHash(std::int64_t uid, std::string_view passwordHash)
{
    return update("password_hash = ?2", uid, passwordHash);
}

bool MemberStore::setAvatarFile(std::int64_t uid, std::string_view file) { return update("avatar_file = ?2", uid, file); }

// Needs member.uid to be set and the caller to hold the database lock.
void MemberStore::loadFields(Member& member)
{
    auto statement = m_database.prepare("SELECT code, value FROM member_fields WHERE uid = ?1");
    statement.bindInt(1, member.uid);
    while (statement.step())
        member.fields[statement.text(0)] = statement.text(1);
}

// Merges rather than replaces the whole set: codes missing from the map keep their stored rows.
// The lock spans the whole transaction, so that statements of other threads using the lock do not
// end up inside it.
bool MemberStore::setFields(std::int64_t uid, const std::map<std::string, std::string>& fields)
{
    auto lock = m_database.lock();
    if (!m_database.execute("BEGIN"))
        return false;
    for (const auto& [code, value] : fields) {
        auto statement = m_database.prepare(
            "INSERT OR REPLACE INTO member_fields (uid, code, value) VALUES (?1, ?2, ?3)");
        statement.bindInt(1, uid).bindText(2, code).bindText(3, value);
        // One failed row undoes the rows written before it in this call.
        if (!statement.run()) {
            (void)m_database.execute("ROLLBACK");
            return false;
        }
    }
    return m_database.execute("COMMIT");
}

bool MemberStore::setLastLogin(std::int64_t uid, std::int64_t time)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare("UPDATE members SET last_login = ?2 WHERE uid = ?1");
    statement.bindInt(1, uid).bindInt(2, time);
    // An unknown uid is no SQL error, it just changes no row; the count turns that into false.
    return statement.run() && m_database.changes() == 1;
}

bool MemberStore::setLocation(std::int64_t uid, double longitude, double latitude, std::string_view location,
    std::string_view subLocation)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare("UPDATE members SET longitude = ?2, latitude = ?3, geo_location = ?4, "
                                        "geo_sublocation = ?5 WHERE uid = ?1");
    statement.bindInt(1, uid).bindReal(2, longitude).bindReal(3, latitude).bindText(4, location).bindText(5, subLocation);
    return statement.run() && m_database.changes() == 1;
}

std::optional<std::pair<double, double>> MemberStore::location(std::int64_t uid)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT longitude, latitude FROM members WHERE uid = ?1");
    statement.bindInt(1, uid);
    // Tests for NULL and not for zero, because 0.0 is a valid longitude or latitude.
    if (!statement.step() || statement.isNull(0) || statement.isNull(1))
        return std::nullopt;
    return std::pair(statement.real(0), statement.real(1));
}

// The assignment is pasted into the SQL and must be a constant that uses ?2 for the value; ?1 is
// the uid. The lock covers run() and changes(), so the count belongs to this statement.
bool MemberStore::update(const char* assignment, std::int64_t uid, std::string_view value)
{
    auto lock = m_database.lock();
    auto statement = m_database.prepare(std::string("UPDATE members SET ") + assignment + " WHERE uid = ?1");
    statement.bindInt(1, uid).bindText(2, value);
    return statement.run() && m_database.changes() == 1;
}

} // namespace devservice
