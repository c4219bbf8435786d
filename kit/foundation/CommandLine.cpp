/*
 * Filters a program's argument list in place, one option or flag name at a time, leaving the
 * arguments that don't match in their order for the next reader.
 */
#include "kit/foundation/CommandLine.h"

#include <algorithm>

namespace kit {

Result<std::optional<std::string>> CommandLine::takeOption(std::vector<std::string>& arguments, std::string_view name)
{
    std::optional<std::string> value;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The '=' must follow the name directly, so "--rootdir=x" is not taken for "--root".
        bool joined = argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=';
        if (!joined && argument != name) {
            rest.push_back(argument);
            continue;
        }
        if (!joined && i + 1 == arguments.size())
            return makeError(std::string(name) + " needs a value");
        value = joined ? argument.substr(name.size() + 1) : arguments[++i];
        if (value->empty())
            return makeError(std::string(name) + " needs a value");
    }
    // Assigned after the whole scan, so an error leaves the caller's list untouched.
    arguments = std::move(rest);
    return value;
}

bool CommandLine::takeFlag(std::vector<std::string>& arguments, std::string_view flag)
{
    return std::erase(arguments, flag) > 0;
}

} // namespace kit
