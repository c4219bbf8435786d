#pragma once

// The one reader of a program's "--name value" and "--name=value" options, for every part that
// takes its own options out of the arguments and leaves the rest to the next.

#include "kit/foundation/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class CommandLine {
public:
    // Takes every "--name value" and "--name=value" out of `arguments`; the last one given wins,
    // nothing when the option is absent. A missing or empty value is an error ("--name needs a
    // value"): no option means anything by an empty text, and an unset variable in a script
    // ("--root $HOME_DIR") must not pass for one.
    static Result<std::optional<std::string>> takeOption(std::vector<std::string>& arguments, std::string_view name);
    // Takes every `flag` out of `arguments`; answers whether there was one.
    static bool takeFlag(std::vector<std::string>& arguments, std::string_view flag);
};

} // namespace kit
