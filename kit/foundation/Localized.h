#pragma once

// Localized texts. Every user-visible text is a key into one table, built from all .strings files
// of the bundle's en.lproj folder (Localizable.strings plus one file per area). A missing key gives
// the key itself, as on the platform.

#include "kit/foundation/Result.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

std::string localized(std::string_view key);

// The user's languages, most preferred first, from LANG ("zh_CN.UTF-8" gives "zh-CN"); {"en"} when
// LANG names none.
std::vector<std::string> preferredLanguages();

// The entries of a .strings text in file order: "key" = "value"; with the escapes \" \\ \n \t \r
// and \Uxxxx, and block or line comments. An error names the line.
Result<std::vector<std::pair<std::string, std::string>>> parseStrings(std::string_view text);

// Forgets the loaded table; the next lookup reads the files again.
void reloadLocalizedStrings();

} // namespace kit
