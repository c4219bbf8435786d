// The one copy of the Value members that every other file declares as instantiated elsewhere.
#include "kit/foundation/Value.h"

template class nlohmann::basic_json<nlohmann::ordered_map>;
template class nlohmann::ordered_map<std::string, kit::Value>;
