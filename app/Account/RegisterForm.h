#pragma once

// What the registration form holds apart from its controls: the member being registered with the
// values chosen on the form's rows, which of sex, birthday and height were chosen, the
// self-introduction, the kind of registration (e-mail, mobile number with its SMS code, open
// identity) and the picked avatar; the rows' texts, what a picker's choice changes, and the checks
// made before the form is sent.
//
// Rows, one section:
//   0 sex (picker code 2)      1 birthday (date picker)      2 height (112)     3 location (100, two columns)
//   4 education (104)          5 marital status (105)        6 income (114)     7 self-introduction
//
// Birthdays are read and written as calendar days of the device's time zone, both ways, so the
// day shown is the day sent wherever the device is.

#include "Modal/LoginType.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class RegisterForm {
public:
    static constexpr int kRowCount = 8;
    static constexpr int kNoteRow = 7;
    static constexpr int kBirthdayRow = 1;
    static constexpr int kSexProperty = 2;
    static constexpr int kLocationProperty = 100;
    static constexpr int kEducationProperty = 104;
    static constexpr int kMarriageProperty = 105;
    static constexpr int kHeightProperty = 112;
    static constexpr int kSalaryProperty = 114;

    // The initial member (place from the user defaults `Location` and `SubLocation`) and the
    // self-introduction prompt.
    RegisterForm();

    static std::shared_ptr<UserInfo> initialUser();
    // Title keys of rows 0 to 6.
    static const std::vector<std::string>& profileKeys();
    // The picker's property code of a row; none for the birthday and the self-introduction.
    static std::optional<int> propertyCodeForRow(int row);

    std::string descriptionValueFor(int row) const;
    // The values a row's picker starts from: the first, and the second of the two-column place.
    std::pair<std::string, std::optional<std::string>> pickerValuesForRow(int row) const;
    // A picker's choice; answers the row to reload.
    int didSelectValue(const std::string& value, const std::optional<std::string>& secondValue, int propertyTag);

    // The open-identity record's sex, which counts as chosen when it is not empty.
    void takeOpenIdentitySex();
    bool isOpenIdentity() const { return loginType != LoginType::Account; }

    // "yyyy-MM-dd" as a day of the device's time zone; none when the text does not parse.
    static std::optional<kit::Date> dateFromString(std::string_view text);
    static std::string stringFromDate(kit::Date date);
    // The day the birthday picker opens on.
    std::optional<kit::Date> birthdayDate() const;
    // The picked date's day in the device's time zone becomes the birthday.
    void setBirthday(kit::Date date);

    // The text key of the first check that fails, in the form's order; none when all pass.
    std::optional<std::string> firstFailedCheck(std::string_view account, std::string_view password,
        std::string_view nickname) const;
    // Somewhere in the text, a word-bounded address whose last label has 2 to 6 letters.
    static bool containsMailAddress(std::string_view text);
    // 6 to 20 ASCII letters and digits, nothing else.
    static bool isValidPassword(std::string_view text);
    static bool isValidNickname(std::string_view text);
    // A self-introduction never touched is sent empty, not as its prompt.
    void clearUntouchedNote();

    std::shared_ptr<UserInfo> curUser;
    std::string tempNote;
    std::shared_ptr<kit::ui::Image> imageAvatar;
    bool isMobileRegister = false;
    std::string phoneNumber;
    std::string activateCode;
    kit::Value openIdMesDict = kit::Value::object();
    int32_t loginType = LoginType::Account;
    bool isSelectSex = false;
    bool isSelectBirthday = false;
    bool isSelectHeight = false;

private:
    std::string chosenOrNot(bool chosen, const std::string& description) const;
};

} // namespace zelmora
