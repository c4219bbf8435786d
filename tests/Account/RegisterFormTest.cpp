/*
 * Checks the form's data and rules without a screen: the order of its checks, the mail, password
 * and nickname patterns, the starting values, and how picked values and birthdays are stored and
 * shown. A form reads its defaults when it is made, so user defaults and the time zone are set
 * before the form that should see them. Picked values go in through didSelectValue and
 * setBirthday, which also mark a row as chosen; firstFailedCheck and descriptionValueFor then
 * depend on those marks and not on the values alone.
 */
#include "RegisterTestSupport.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/UserDefaults.h"

namespace zelmora::testing {
namespace {

using RegisterFormTest = RegisterTest;

// firstFailedCheck gives the key of a text, not the text itself. Translating it here lets the
// tests compare what the member would read; nullopt means that every check passed.
std::optional<std::string> failedText(const RegisterForm& form, const char* account, const char* password, const char* nickname)
{
    auto key = form.firstFailedCheck(account, password, nickname);
    if (!key)
        return std::nullopt;
    return kit::localized(*key);
}

// Each step mends just the check that failed last and leaves the later ones failing, so the next
// text proves the order.
TEST_F(RegisterFormTest, checksFailInTheirOrderWithTheirTexts)
{
    RegisterForm form;
    // The initial sex, birthday and height never count as chosen.
    EXPECT_EQ(failedText(form, "", "", ""), "Please choose your sex.");
    // "m" is already the starting value, and so are the birthday and height below. Picking them
    // again changes no data but marks them as chosen, and the check moves on.
    form.didSelectValue("m", std::nullopt, RegisterForm::kSexProperty);
    EXPECT_EQ(failedText(form, "", "", ""), "Please choose your birthday.");
    form.setBirthday(*RegisterForm::dateFromString("1984-01-01"));
    EXPECT_EQ(failedText(form, "", "", ""), "Please choose your height.");
    form.didSelectValue("170", std::nullopt, RegisterForm::kHeightProperty);
    EXPECT_EQ(failedText(form, "", "", ""), "Please enter a valid e-mail address.");
    // Five characters are one too few. The nickname is empty too, but the password is reported
    // first.
    EXPECT_EQ(failedText(form, "ann@example.com", "abc12", ""), "The password must be 6 to 20 letters or digits.");
    // An empty nickname gets the text about empty fields; the one about its length is kept for a
    // nickname that is too short, such as "A" below.
    EXPECT_EQ(failedText(form, "ann@example.com", "abc123", ""), "Please fill in every field.");
    EXPECT_EQ(failedText(form, "ann@example.com", "abc123", "A"), "The nickname must be 2 to 20 characters long.");
    EXPECT_EQ(failedText(form, "ann@example.com", "abc123", "An"), std::nullopt);
}

// Covers the two ways a form differs from plain mail registration: a mobile number as account, and
// a sex supplied by the identity record.
TEST_F(RegisterFormTest, theMobileKindSkipsTheMailCheckAndAnOpenIdentitySexCountsAsChosen)
{
    RegisterForm mobile;
    chooseRequiredRows(mobile);
    mobile.isMobileRegister = true;
    EXPECT_EQ(mobile.firstFailedCheck("13800138000", "abc123", "Ann"), std::nullopt);
    // Without the mail check an empty account is caught by the check for empty fields, whereas the
    // mail kind reports the same input as a bad address.
    EXPECT_EQ(mobile.firstFailedCheck("", "abc123", "Ann"), "reg_empty_param");

    RegisterForm identity;
    identity.loginType = 2;
    identity.openIdMesDict = { { "sex", "f" }, { "mpass", "d1" } };
    // Copies the sex from the record and marks it as chosen, so the record has to be set first.
    // The first failure is then the birthday, not the sex.
    identity.takeOpenIdentitySex();
    EXPECT_TRUE(identity.isSelectSex);
    EXPECT_EQ(identity.curUser->sex, "f");
    EXPECT_EQ(identity.firstFailedCheck("", "", ""), "register_err_birthday");

    RegisterForm withoutSex;
    withoutSex.loginType = 1;
    // A login type alone is not enough: with no sex in the record the member still has to choose.
    withoutSex.takeOpenIdentitySex();
    EXPECT_FALSE(withoutSex.isSelectSex);
}

TEST_F(RegisterFormTest, theMailCheckSearchesForAnAddressAnywhere)
{
    struct Case {
        std::string text;
        bool passes;
    };
    const Case cases[] = {
        { "ann@example.com", true },
        { "mail me at ann.b+x@mail.example.org please", true }, // Between other words.
        { "a%b_c-d@x-y.co", true },
        { "ann@example.c", false },      // One letter after the last dot.
        { "ann@example.abcdefg", false }, // Seven letters: no word boundary after six.
        { "ann@example.com2", false },
        { "ann@example.museum.", true },  // A dot after the letters ends the word.
        { "ann@.com", false },
        { "@example.com", false },
        { "ann.example.com", false },
        { "ann@example", false },
        { "-@example.com", false },       // No word boundary before a lone hyphen.
        { "x-@example.com", true },
        { "\xE9\x82\xAE" "ann@example.com", false }, // A letter of another script joins the word.
        { ": ann@example.com", true },
        { "a@b@example.com", true },
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RegisterForm::containsMailAddress(c.text), c.passes);
    }
}

// A backtracking matcher that recurses for each character can run out of stack on such input. The
// first text has no domain, so the search must give up cleanly; the second makes both sides of the
// @ long and must still match.
TEST_F(RegisterFormTest, aVeryLongAccountTextIsCheckedWithoutRecursion)
{
    std::string text(400000, 'a');
    EXPECT_FALSE(RegisterForm::containsMailAddress(text + "@"));
    EXPECT_TRUE(RegisterForm::containsMailAddress(text + "@" + text + ".com"));
}

TEST_F(RegisterFormTest, passwordAndNicknameLengths)
{
    struct Case {
        std::string text;
        bool password;
        bool nickname;
    };
    // Passwords are 6 to 20 ASCII letters or digits, so even a trailing line break is refused.
    // Nicknames take any characters and are measured in UTF-16 units, 2 to 20: ten letters and
    // five emoji make 10 + 5 × 2 = 20 and pass, and one more letter makes 21 and fails.
    const Case cases[] = {
        { "abc12", false, true },
        { "abc123", true, true },
        { std::string(20, 'a'), true, true },
        { std::string(21, 'a'), false, false },
        { "abc_123", false, true },
        { "abc 123", false, true },
        { "abc123\n", false, true },
        { "\xC3\xA9" "bc1234", false, true }, // Letters outside ASCII are no password letters.
        { "A", false, false },
        { "\xF0\x9F\x98\x80", false, true },  // One emoji is two UTF-16 units.
        { "\xE4\xB8\xAD\xE6\x96\x87", false, true },
        { std::string(10, 'a') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", false, true },
        { std::string(11, 'a') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RegisterForm::isValidPassword(c.text), c.password);
        EXPECT_EQ(RegisterForm::isValidNickname(c.text), c.nickname);
    }
}

TEST_F(RegisterFormTest, initialValuesTakeThePlaceFromTheUserDefaults)
{
    RegisterForm plain;
    const UserInfo& user = *plain.curUser;
    EXPECT_EQ(user.birthday_year, "1984");
    EXPECT_EQ(user.birthday, "0101");
    EXPECT_EQ(user.height, 170u);
    EXPECT_EQ(user.salary, "20");
    EXPECT_EQ(user.degree, "30");
    EXPECT_EQ(user.sex, "m");
    EXPECT_EQ(user.marriage, "1");
    EXPECT_EQ(user.location, "11");
    EXPECT_EQ(user.subLocation, "1105");
    EXPECT_EQ(plain.tempNote, "Say something about yourself");

    // Stored before the second form is made, because the place is read at construction. Without
    // stored values the form falls back to 11 and 1105, as checked above.
    kit::UserDefaults::standard().setString("Location", "44");
    kit::UserDefaults::standard().setString("SubLocation", "4401");
    RegisterForm located;
    EXPECT_EQ(located.curUser->location, "44");
    EXPECT_EQ(located.curUser->subLocation, "4401");
}

TEST_F(RegisterFormTest, pickedValuesChangeTheirRows)
{
    struct Case {
        int property;
        std::string value;
        std::optional<std::string> second;
        int row;
        // A pointer to member lets one loop check a different field in each case.
        std::string UserInfo::*field;
        std::string expected;
    };
    // didSelectValue returns the row whose value changed. The place takes two values, and its case
    // looks at the second. An unknown property also returns 0, the same as the sex row, so the
    // return value alone cannot tell the two apart.
    const Case cases[] = {
        { RegisterForm::kSexProperty, "m", std::nullopt, 0, &UserInfo::sex, "m" },
        { RegisterForm::kSexProperty, "x", std::nullopt, 0, &UserInfo::sex, "f" }, // Anything but "m" is "f".
        { RegisterForm::kLocationProperty, "44", std::string("4401"), 3, &UserInfo::subLocation, "4401" },
        { RegisterForm::kEducationProperty, "40", std::nullopt, 4, &UserInfo::degree, "40" },
        { RegisterForm::kMarriageProperty, "2", std::nullopt, 5, &UserInfo::marriage, "2" },
        { RegisterForm::kSalaryProperty, "50", std::nullopt, 6, &UserInfo::salary, "50" },
        { 999, "9", std::nullopt, 0, &UserInfo::sex, "m" }, // Unknown codes change nothing.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        // A new form for each case, so that a value picked earlier cannot make a later case pass.
        RegisterForm form;
        EXPECT_EQ(form.didSelectValue(c.value, c.second, c.property), c.row);
        EXPECT_EQ((*form.curUser).*c.field, c.expected);
    }
    RegisterForm form;
    // The height comes from the leading digits, so a unit after the number does no harm: "182cm"
    // is stored as 182.
    EXPECT_EQ(form.didSelectValue("182cm", std::nullopt, RegisterForm::kHeightProperty), 2);
    EXPECT_EQ(form.curUser->height, 182u);
    EXPECT_TRUE(form.isSelectHeight);
    // These are the values on which the wheels open. The height has one wheel and so no second
    // value; the place gives both its codes.
    EXPECT_EQ(form.pickerValuesForRow(2), std::make_pair(std::string("182"), std::optional<std::string>()));
    EXPECT_EQ(form.pickerValuesForRow(3), std::make_pair(std::string("11"), std::optional<std::string>("1105")));
}

// Rows 0 to 2 depend on having been chosen, while the others show their starting values at once.
TEST_F(RegisterFormTest, rowDetailsShowWhatWasChosen)
{
    RegisterForm form;
    for (int row : { 0, 1, 2 })
        EXPECT_EQ(form.descriptionValueFor(row), "Not chosen") << row;
    EXPECT_EQ(form.descriptionValueFor(7), "Say something about yourself");
    chooseRequiredRows(form);
    EXPECT_EQ(form.descriptionValueFor(0), "Female");
    EXPECT_EQ(form.descriptionValueFor(2), "165 cm");
    EXPECT_EQ(form.descriptionValueFor(1), form.curUser->bornDescription());
    EXPECT_FALSE(form.descriptionValueFor(3).empty());
    for (int row : { 4, 5, 6 })
        EXPECT_FALSE(form.descriptionValueFor(row).empty()) << row;

    // The height still counts as chosen here, so a zero must give an empty text and neither "0 cm"
    // nor "Not chosen". Empty codes in the other three rows do the same.
    form.curUser->height = 0;
    form.curUser->degree.clear();
    form.curUser->marriage.clear();
    form.curUser->salary.clear();
    for (int row : { 2, 4, 5, 6 })
        EXPECT_EQ(form.descriptionValueFor(row), "") << row;
}

TEST_F(RegisterFormTest, untouchedSelfIntroductionIsClearedBeforeSending)
{
    RegisterForm form;
    // A new form holds the prompt as its note, and sending that would publish it as the member's
    // own words. Just the prompt is cleared; a typed text stays, as the second call shows.
    form.clearUntouchedNote();
    EXPECT_EQ(form.tempNote, "");
    form.tempNote = "I like hiking";
    form.clearUntouchedNote();
    EXPECT_EQ(form.tempNote, "I like hiking");
}

// The birthday is a day of the device's zone both ways: reading it in UTC and showing it in a zone
// west of UTC would open the picker on 31 December 1983 and send that back.
TEST_F(RegisterFormTest, birthdayDaysStayTheSameInEveryTimeZone)
{
    for (const char* zone : { "UTC", "America/Los_Angeles", "Pacific/Pago_Pago", "Asia/Tokyo", "Pacific/Kiritimati" }) {
        SCOPED_TRACE(zone);
        // Comes before the form, so that reading, storing and showing the day use the same zone.
        ProcessZoneGuard guard(zone);
        RegisterForm form;
        auto opened = form.birthdayDate();
        ASSERT_TRUE(opened);
        EXPECT_EQ(kit::DateFormatter("yyyy-MM-dd").stringFromDate(*opened), "1984-01-01");
        // Saving the day exactly as it was opened must change nothing. In Tokyo the opened
        // midnight is 15:00 on 31 December 1983 in UTC, so storing the UTC day would lose one.
        form.setBirthday(*opened);
        EXPECT_EQ(form.curUser->birthday_year, "1984");
        EXPECT_EQ(form.curUser->birthday, "0101");

        // The other edge of the day: in Los Angeles this second is already 07:59:59 on 1 January
        // 1991 in UTC, yet 1990 and 1231 must be stored.
        auto lastSecond = kit::TimeZone::process().date({ 1990, 12, 31, 23, 59, 59 });
        ASSERT_TRUE(lastSecond);
        form.setBirthday(*lastSecond);
        EXPECT_EQ(form.curUser->birthday_year, "1990");
        EXPECT_EQ(form.curUser->birthday, "1231");
        EXPECT_EQ(RegisterForm::stringFromDate(*form.birthdayDate()), "1990-12-31");
    }
    // A day that doesn't exist is refused instead of rolling over to 2 March, and an empty text
    // gives no date either, so callers must check the result before they use it.
    EXPECT_FALSE(RegisterForm::dateFromString("1990-02-30"));
    EXPECT_FALSE(RegisterForm::dateFromString(""));
}

} // namespace
} // namespace zelmora::testing
