#pragma once

// Checks of submitted values shared by the registration and recovery endpoints.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace devservice {

// An 11-digit mobile number.
bool isMobileNumber(std::string_view text);
// The whole text is one e-mail address.
bool isMailAddress(std::string_view text);
// The first e-mail address found in the text, lower-cased.
std::optional<std::string> findMailAddress(std::string_view text);
// 6 to 20 ASCII letters and digits.
bool isValidPassword(std::string_view text);
// The length in UTF-16 units, as the client counts it.
size_t utf16Length(std::string_view utf8);
std::string trimmedLowerCase(std::string_view text);

} // namespace devservice
