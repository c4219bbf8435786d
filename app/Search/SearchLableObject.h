#pragma once

// One hot keyword as the search tab's head shows it. A keyword marked `jump` stands for a search
// type instead of a keyword search: id 29 the combined search (type 3), 30 the main search
// (type 1), 31 the nearby search (type 2); any other jump id does nothing.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class SearchKeywordDelegate;

class SearchLableObject {
public:
    static constexpr size_t kMaxKeywords = 8;

    // The first eight keywords of a hot-keyword reply's `data`, in order.
    static std::vector<std::shared_ptr<SearchLableObject>> getSearchObjectByArray(const kit::Value& array,
        std::weak_ptr<SearchKeywordDelegate> withDeletage);
    // The search type a jump keyword id stands for; 0 for none.
    static int searchTypeForJumpId(int hotWordId);

    void searchObjectSelected() const;

    bool isJump = false;
    std::weak_ptr<SearchKeywordDelegate> delegate;
    std::string imageUrl;
    std::string hotWordId;
    std::string hotWordText;
    std::shared_ptr<kit::ui::Image> searchImage;
};

} // namespace zelmora
