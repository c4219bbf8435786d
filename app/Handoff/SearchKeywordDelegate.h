#pragma once

// What the search tab offers the keyword pickers that lie over it (its hot-keyword head and the
// search overlay): a chosen hot word, a typed keyword, or a keyword that stands for a search type.
// Each opens a result screen.

#include <string>

namespace zelmora {

class SearchKeywordDelegate {
public:
    virtual ~SearchKeywordDelegate() = default;
    virtual void searchHotWordId(const std::string& hotWordId, const std::string& hotWordText) = 0;
    virtual void searchKeyWord(const std::string& text) = 0;
    // 1 the main search, 2 the nearby search, 3 the combined search.
    virtual void searchWithSearchType(int searchType) = 0;
};

} // namespace zelmora
