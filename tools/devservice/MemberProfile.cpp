/*
 * Turns a member record into the values clients ask for by field code. parseCodeList reads the
 * wanted codes, and userInfo looks each one up in a table of small functions, then lays the
 * member's own edits over the results. Values that depend on the request, such as the avatar
 * address, the current time and whether members view themselves, come in through the Viewer, which
 * the caller must fill. zodiacOf and ageOf both read the birthday as an MMdd number.
 */
#include "tools/devservice/MemberProfile.h"

#include <array>
#include <charconv>
#include <ctime>
#include <functional>
#include <map>

namespace devservice {

namespace {

using Field = std::function<kit::Value(const Member&, const MemberProfile::Viewer&)>;

// The pointer to member lets one function serve any text column; the value is read from the member
// at each call, not when the table is built.
Field profileText(std::string Member::*member)
{
    return [member](const Member& m, const MemberProfile::Viewer&) { return kit::Value(m.*member); };
}

Field number(int Member::*member)
{
    return [member](const Member& m, const MemberProfile::Viewer&) { return kit::Value(m.*member); };
}

const std::map<int, Field>& fields()
{
    using Viewer = MemberProfile::Viewer;
    // Built once on the first call and only read afterwards. The map's order also sets the
    // ascending order of parseCodeList's fallback.
    static const std::map<int, Field> table {
        { 1, [](const Member& m, const Viewer&) { return kit::Value(m.account.empty() ? m.mobile : m.account); } },
        { 2, profileText(&Member::sex) },
        { 3, profileText(&Member::nickname) },
        { 5, profileText(&Member::birthday) },
        { 6, [](const Member& m, const Viewer&) { return kit::Value(std::to_string(m.birthYear)); } },
        { 21, [](const Member& m, const Viewer& v) { return kit::Value(MemberProfile::ageOf(m, v.now)); } },
        { 100, profileText(&Member::province) },
        { 101, profileText(&Member::city) },
        { 104, profileText(&Member::degree) },
        { 105, profileText(&Member::marriage) },
        { 112, number(&Member::height) },
        { 113, number(&Member::weight) },
        { 114, profileText(&Member::income) },
        { 115, [](const Member&, const Viewer& v) { return kit::Value(!v.avatarUrl.empty()); } },
        { 117, profileText(&Member::zodiac) },
        { 121, profileText(&Member::house) },
        { 126, profileText(&Member::note) },
        { 206, number(&Member::status) },
        { 221, [](const Member&, const Viewer& v) { return kit::Value(v.avatarUrl); } },
        { 231, profileText(&Member::note) },
        { 232, [](const Member&, const Viewer&) { return kit::Value::array(); } },
        { 233, [](const Member& m, const Viewer&) { return kit::Value(m.lastLogin); } },
        { 234, [](const Member&, const Viewer&) { return kit::Value(false); } },
        { 239, [](const Member&, const Viewer&) { return kit::Value(false); } },
    };
    return table;
}

int parseInt(std::string_view text, int fallback)
{
    int value = fallback;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12a" and an empty text give the fallback, while "0101" is
    // read as decimal 101.
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

} // namespace

std::vector<int> MemberProfile::parseCodeList(std::string_view text)
{
    // "[2,3,300]" splits into "[2", "3" and "300]", which become 2, 3 and 300 once trimmed. Pieces
    // that are no number, or a negative one, are dropped.
    std::vector<int> codes;
    size_t start = 0;
    while (start < text.size()) {
        // Without a further comma, find returns npos; the minimum turns that into the text's end,
        // and start then passes the end and stops the loop.
        auto end = std::min(text.find(',', start), text.size());
        auto piece = text.substr(start, end - start);
        while (!piece.empty() && (piece.front() == '[' || piece.front() == ' '))
            piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ']' || piece.back() == ' '))
            piece.remove_suffix(1);
        if (int code = parseInt(piece, -1); code >= 0)
            codes.push_back(code);
        start = end + 1;
    }
    // No usable code at all means a request for all the fields in the table.
    if (codes.empty()) {
        for (const auto& [code, field] : fields())
            codes.push_back(code);
    }
    return codes;
}

kit::Value MemberProfile::userInfo(const Member& member, const std::vector<int>& codes, const Viewer& viewer)
{
    kit::Value info = kit::Value::object();
    for (int code : codes) {
        auto field = fields().find(code);
        // Codes without a table entry are left out of the answer rather than refused, and the
        // account (code 1) is read from the record only for the member's own view.
        if (field == fields().end() || (code == 1 && !viewer.isSelf))
            continue;
        info[std::to_string(code)] = field->second(member, viewer);
    }
    // What the member edited stands over the stored columns; the short note follows field 231.
    for (int code : codes) {
        auto key = std::to_string(code);
        // Only requested codes are looked at, but an edit can supply one the table lacks. For 126
        // the edit stored under 231 is used.
        auto edited = member.fields.find(code == 126 ? "231" : key);
        if (edited != member.fields.end())
            info[key] = edited->second;
    }
    return info;
}

std::string MemberProfile::zodiacOf(std::string_view birthday)
{
    // The first day (MMdd) of each sign, from Capricorn's second part of the year on.
    static constexpr std::array<int, 12> starts { 120, 219, 321, 420, 521, 621, 723, 823, 923, 1023, 1122, 1222 };
    static constexpr std::array<int, 12> codes { 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    int day = parseInt(birthday, 101);
    int code = 10; // Capricorn, up to 19 January.
    // The starts ascend and the loop runs to its end, so the last start not after the day wins:
    // "0325" passes 120, 219 and 321 and gives 1. An unreadable birthday counts as 1 January and
    // gives 10.
    for (size_t i = 0; i < starts.size(); ++i) {
        if (day >= starts[i])
            code = codes[i];
    }
    return std::to_string(code);
}

int MemberProfile::ageOf(const Member& member, std::int64_t now)
{
    std::time_t seconds = static_cast<std::time_t>(now);
    std::tm local {};
    localtime_r(&seconds, &local);
    // Month and day become one MMdd number that compares directly with the birthday, in the host's
    // local time. Born in 1990 on "0615", a member is still 33 on 14 June 2024, since 614 < 615,
    // and 34 a day later.
    int today = (local.tm_mon + 1) * 100 + local.tm_mday;
    int age = local.tm_year + 1900 - member.birthYear;
    return today < parseInt(member.birthday, 101) ? age - 1 : age;
}

} // namespace devservice
