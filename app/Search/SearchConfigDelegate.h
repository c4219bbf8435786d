#pragma once

// Hears a search form that has started a search: the condition text and the search type. The
// condition form has stored its conditions by then, and the search model reads them from there.

#include <string>

namespace zelmora {

class SearchConfigDelegate {
public:
    virtual ~SearchConfigDelegate() = default;
    virtual void didFinishSearchConfig(const std::string& condition, int searchType) = 0;
};

} // namespace zelmora
