/*
 * Holds the registration's state in one member record, curUser, which the row texts, the pickers
 * and the outgoing request all read. The record starts with default values, so the isSelect flags,
 * not the values, tell whether sex, birthday and height were really chosen. didSelectValue and
 * setBirthday store a choice and raise its flag together, and descriptionValueFor then renders the
 * row. firstFailedCheck reads the flags and the typed texts without changing anything.
 * clearUntouchedNote has to run before the request reads tempNote, or the prompt itself is sent.
 */
#include "Account/RegisterForm.h"

#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/TimeZone.h"
#include "kit/foundation/UserDefaults.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr const char* kNotePrompt = "reg_note_tip";
constexpr const char* kNotChosen = "reg_notchoose";
constexpr const char* kDayFormat = "yyyy-MM-dd";

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiAlnum(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }
bool isLocalPartChar(char c) { return isAsciiAlnum(c) || c == '%' || c == '_' || c == '.' || c == '+' || c == '-'; }
bool isDomainChar(char c) { return isAsciiAlnum(c) || c == '.' || c == '-'; }

// Letters of other scripts count as word characters, as the platform's word boundaries treat them.
bool isWordChar(char c) { return isAsciiAlnum(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }

bool isBoundary(std::string_view text, size_t at)
{
    bool before = at > 0 && isWordChar(text[at - 1]);
    bool after = at < text.size() && isWordChar(text[at]);
    return before != after;
}

// A non-empty name before the "@" at `at` that can start at a word boundary.
bool hasLocalPartBefore(std::string_view text, size_t at)
{
    size_t start = at;
    while (start > 0 && isLocalPartChar(text[start - 1]))
        --start;
    for (size_t s = start; s < at; ++s) {
        if (isBoundary(text, s))
            return true;
    }
    return false;
}

// After the "@" at `at`: domain characters, then a dot and 2 to 6 letters ending at a word boundary.
bool hasDomainAfter(std::string_view text, size_t at)
{
    size_t end = at + 1;
    while (end < text.size() && isDomainChar(text[end]))
        ++end;
    // Starting two past the "@" leaves at least one domain character before the dot, so "a@.com"
    // fails.
    for (size_t dot = at + 2; dot < end; ++dot) {
        if (text[dot] != '.')
            continue;
        size_t letters = 0;
        while (dot + 1 + letters < text.size() && isAsciiLetter(text[dot + 1 + letters]))
            ++letters;
        if (letters >= 2 && letters <= 6 && isBoundary(text, dot + 1 + letters))
            return true;
    }
    return false;
}

std::string userDefaultsText(const char* key, const char* fallback)
{
    return kit::UserDefaults::standard().stringForKey(key).value_or(fallback);
}

} // namespace

RegisterForm::RegisterForm()
    : curUser(initialUser())
    , tempNote(kit::localized(kNotePrompt))
{
}

// These values only give the pickers a starting point. Sex, birthday and height still read as not
// chosen until their flags are set, while the other rows show their defaults at once.
std::shared_ptr<UserInfo> RegisterForm::initialUser()
{
    auto user = std::make_shared<UserInfo>();
    user->birthday_year = "1984";
    user->birthday = "0101";
    user->height = 170;
    user->salary = "20";
    user->degree = "30";
    user->sex = "m";
    user->marriage = "1";
    user->location = userDefaultsText("Location", "11");
    user->subLocation = userDefaultsText("SubLocation", "1105");
    return user;
}

const std::vector<std::string>& RegisterForm::profileKeys()
{
    static const std::vector<std::string> keys { "sex", "birthday", "height", "location", "education",
        "marriagestatus", "salary" };
    return keys;
}

std::optional<int> RegisterForm::propertyCodeForRow(int row)
{
    switch (row) {
    case 0: return kSexProperty;
    case 2: return kHeightProperty;
    case 3: return kLocationProperty;
    case 4: return kEducationProperty;
    case 5: return kMarriageProperty;
    case 6: return kSalaryProperty;
    }
    return std::nullopt;
}

std::string RegisterForm::chosenOrNot(bool chosen, const std::string& description) const
{
    return chosen ? description : kit::localized(kNotChosen);
}

std::string RegisterForm::descriptionValueFor(int row) const
{
    const UserInfo& user = *curUser;
    switch (row) {
    case 0: return chosenOrNot(isSelectSex, user.sexDesc().value_or(""));
    case 1: return chosenOrNot(isSelectBirthday, user.bornDescription());
    case 2:
        if (user.height == 0)
            return {};
        return chosenOrNot(isSelectHeight, kit::format("%d%@", user.height, kit::localized("cm_desc")));
    case 3: return user.wholeLocationDescription();
    case 4: return user.degree.empty() ? std::string() : user.eduDescription();
    case 5: return user.marriage.empty() ? std::string() : user.marriageDescription();
    case 6: return user.salary.empty() ? std::string() : user.incomeDescription();
    case kNoteRow: return tempNote;
    }
    return {};
}

std::pair<std::string, std::optional<std::string>> RegisterForm::pickerValuesForRow(int row) const
{
    const UserInfo& user = *curUser;
    switch (row) {
    case 0: return { user.sex, std::nullopt };
    case 2: return { std::to_string(user.height), std::nullopt };
    case 3: return { user.location, user.subLocation };
    case 4: return { user.degree, std::nullopt };
    case 5: return { user.marriage, std::nullopt };
    case 6: return { user.salary, std::nullopt };
    }
    return { std::string(), std::nullopt };
}

// Each case answers the row that shows the changed property, as propertyCodeForRow maps it the
// other way. An unknown tag changes nothing and answers row 0.
int RegisterForm::didSelectValue(const std::string& value, const std::optional<std::string>& secondValue, int propertyTag)
{
    UserInfo& user = *curUser;
    switch (propertyTag) {
    case kSexProperty:
        isSelectSex = true;
        user.sex = value == "m" ? "m" : "f";
        return 0;
    case kLocationProperty:
        user.location = value;
        user.subLocation = secondValue.value_or("");
        return 3;
    case kEducationProperty:
        user.degree = value;
        return 4;
    case kMarriageProperty:
        user.marriage = value;
        return 5;
    case kHeightProperty:
        isSelectHeight = true;
        // The clamp comes before the unsigned conversion, where -5 would otherwise turn into a
        // height of over four billion.
        user.height = uint32_t(std::max(0, kit::intValueOfText(value)));
        return 2;
    case kSalaryProperty:
        user.salary = value;
        return 6;
    }
    return 0;
}

// Replaces the default "m" even when the record has no sex; the row then counts as not chosen and
// firstFailedCheck stops there until the visitor picks one.
void RegisterForm::takeOpenIdentitySex()
{
    curUser->sex = getWholeStringValueForKey(openIdMesDict, "sex", "");
    isSelectSex = !curUser->sex.empty();
}

std::optional<kit::Date> RegisterForm::dateFromString(std::string_view text)
{
    return kit::DateFormatter(kDayFormat, kit::TimeZone::process()).dateFromString(text);
}

std::string RegisterForm::stringFromDate(kit::Date date)
{
    return kit::DateFormatter(kDayFormat, kit::TimeZone::process()).stringFromDate(date);
}

std::optional<kit::Date> RegisterForm::birthdayDate() const
{
    return dateFromString(curUser->birthDesc());
}

void RegisterForm::setBirthday(kit::Date date)
{
    auto day = kit::TimeZone::process().components(date);
    isSelectBirthday = true;
    // Zero padding is part of the stored format: 3 February 1990 becomes "1990" and "0203", and
    // RegisterRequest cuts the month out of the first two characters.
    curUser->birthday_year = kit::format("%.4d", day.year);
    curUser->birthday = kit::format("%.2d%.2d", day.month, day.day);
}

std::optional<std::string> RegisterForm::firstFailedCheck(std::string_view account, std::string_view password,
    std::string_view nickname) const
{
    if (!isSelectSex)
        return "register_err_sex";
    if (!isSelectBirthday)
        return "register_err_birthday";
    if (!isSelectHeight)
        return "register_err_height";
    if (!isMobileRegister && !containsMailAddress(account))
        return "reg_mail_err";
    if (!isValidPassword(password))
        return "reg_pass_error";
    // Only an empty nickname, or an empty account in a mobile registration, gets this far: an
    // empty password has already failed its own check, and an empty e-mail the address check.
    if (account.empty() || nickname.empty() || password.empty())
        return "reg_empty_param";
    if (!isValidNickname(nickname))
        return "reg_nickname_error";
    return std::nullopt;
}

bool RegisterForm::containsMailAddress(std::string_view text)
{
    for (size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        if (hasLocalPartBefore(text, at) && hasDomainAfter(text, at))
            return true;
    }
    return false;
}

bool RegisterForm::isValidPassword(std::string_view text)
{
    return text.size() >= 6 && text.size() <= 20 && std::all_of(text.begin(), text.end(), isAsciiAlnum);
}

bool RegisterForm::isValidNickname(std::string_view text)
{
    // Length is in UTF-16 units, not bytes: two Chinese characters count as 2 although they take 6
    // bytes in UTF-8, and an emoji outside the basic plane counts as 2 by itself.
    auto length = kit::text::utf16Length(text);
    return length >= 2 && length <= 20;
}

void RegisterForm::clearUntouchedNote()
{
    if (tempNote == kit::localized(kNotePrompt))
        tempNote.clear();
}

} // namespace zelmora
