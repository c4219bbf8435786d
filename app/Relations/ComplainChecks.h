#pragma once

// The checks of the complaint form, in the order the member meets them: the agreement box, the
// reason, the statement (at least 20 characters), the own telephone number, then the optional QQ
// number, e-mail address and telephone number of the reported member (the fourth, fifth and sixth
// further details), each checked only when filled in. Every pattern is matched by hand over the
// whole text, so a long pasted text costs one pass.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

struct ComplainForm {
    bool isAgree = true;
    bool isSelectReason = false;
    std::string statement;
    std::string phone;
    std::vector<std::string> details; // The further-detail values, in the order of the fields.
};

class ComplainChecks {
public:
    static constexpr int kEmail = 1;
    static constexpr int kTelephone = 2;
    static constexpr int kQQ = 3;
    static constexpr size_t kStatementMinimum = 20;
    static constexpr const char* kAgreementKey = "disclaimer_agree_tip";

    // `validateRegular:type:`: the whole text matches the pattern of `type`.
    static bool validateRegular(std::string_view text, int type);
    // The text key of the first check that fails, or nothing when the form may be sent.
    static std::optional<std::string> firstFailure(const ComplainForm& form);
    // The length as the platform counts it: UTF-16 code units.
    static size_t textLength(std::string_view text);

private:
    static bool isTelephone(std::string_view text);
    static bool isQQ(std::string_view text);
    static bool isEmail(std::string_view text);
};

} // namespace zelmora
