#pragma once

// The rules of the member profile page that depend only on their inputs: the self-introduction's
// fold, the last-login text, and the text of a profile field row.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zelmora {

class UserInfo;

class UserInfoLayout {
public:
    static constexpr double kFoldedNoteHeight = 64;
    static constexpr double kNoteSideInset = 20;
    static constexpr double kNoteFontSize = 14;
    static constexpr int kMemberNumberOffset = 1000000;

    struct NoteFold {
        double noteHeight = 0; // The unfolded row's height.
        bool hasMoreNote = false;
        bool operator==(const NoteFold&) const = default;
    };
    // From the introduction's measured height: up to 54 points it fits the folded row.
    static NoteFold noteFold(double measuredHeight);
    // Measures `note` across the page width (less the insets), wrapping by words as its row draws it.
    static NoteFold noteFoldFor(const std::string& note, double pageWidth);

    // "233" of a reply: the hidden-login tip for -1, else the time as "yyyy-MM-dd HH:mm"; the
    // unknown-login tip for a visitor or a missing or non-numeric value.
    static std::string lastLoginText(const kit::Value& userinfo, bool signedIn);

    // The value column of a profile field row (without the trailing blanks), nothing while no
    // reply has come.
    static std::optional<std::string> fieldValue(const std::string& code, const std::optional<kit::Value>& userInfoDic,
        const UserInfo& member);
    // The label column: the field's name from the property dictionary.
    static std::string fieldName(const std::string& code);
};

} // namespace zelmora
