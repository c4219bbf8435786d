#pragma once

// The result lists of the searches ("SearchResultViewController", and "SearchBothViewController"
// for the combined search), as the search screens open them: made through the screen registry,
// told what to search, then pushed. The feature that lists results implements this beside being a
// view controller.

#include <string>

namespace zelmora {

class SearchResultScreen {
public:
    virtual ~SearchResultScreen() = default;
    virtual void searchHotWordId(const std::string& hotWordId, const std::string& hotWordText) = 0;
    virtual void searchKeyWord(const std::string& text) = 0;
    virtual void searchWithSearchType(int searchType) = 0;
};

} // namespace zelmora
