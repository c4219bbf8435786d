#pragma once

// The platform's dynamic value, named without its definition: most headers only pass Values by
// reference, and the full JSON library would otherwise be parsed again in every file that includes
// them. Value.h has the definition and, in ValueConversions.h, the reading and writing of Values;
// include it wherever a Value is built, read or held by value.

#include <nlohmann/json_fwd.hpp>

namespace kit {

using Value = nlohmann::ordered_json;

} // namespace kit
