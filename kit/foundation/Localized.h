#pragma once

// Localized texts. Every user-visible text is a key into one table, built from all .strings files
// of a localization folder of the bundle (Localizable.strings plus one file per area). The first
// preferred language chooses the folder: Chinese reads zh-Hans.lproj, any other language en.lproj.
// A key zh-Hans.lproj lacks reads from en.lproj, and a key neither has gives the key itself, as on
// the platform.

#include "kit/foundation/Result.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

std::string localized(std::string_view key);

// The user's languages, most preferred first, from LANG ("en_US.UTF-8" gives "en-US"); {"en"} when
// LANG names none. Chinese is named by its script, as the phone names it: "zh_CN" and "zh_SG" give
// "zh-Hans", "zh_TW", "zh_HK" and "zh_MO" give "zh-Hant".
std::vector<std::string> preferredLanguages();

// The entries of a .strings text in file order: "key" = "value"; with the escapes \" \\ \n \t \r
// and \Uxxxx, and block or line comments. An error names the line.
Result<std::vector<std::pair<std::string, std::string>>> parseStrings(std::string_view text);

// Forgets the loaded table; the next lookup reads the files again.
void reloadLocalizedStrings();

} // namespace kit
