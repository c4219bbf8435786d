/*
 * Turns the hot-keyword reply into keyword objects and carries out a tap on one of them. Each
 * object keeps a weak link to the delegate given at parsing, and a selection goes to it either as
 * a keyword search or as a search type.
 */
#include "Search/SearchLableObject.h"

#include "Extends/NSDictionary+Additions.h"
#include "Handoff/SearchKeywordDelegate.h"

#include "kit/foundation/Value.h"
#include "kit/net/UrlEscaping.h"

namespace zelmora {

std::vector<std::shared_ptr<SearchLableObject>> SearchLableObject::getSearchObjectByArray(const kit::Value& array,
    std::weak_ptr<SearchKeywordDelegate> withDeletage)
{
    std::vector<std::shared_ptr<SearchLableObject>> keywords;
    if (!array.is_array())
        return keywords;
    for (const auto& element : array) {
        // The limit counts keywords already built, so a ninth element is not even read.
        if (keywords.size() == kMaxKeywords)
            break;
        auto keyword = std::make_shared<SearchLableObject>();
        keyword->delegate = withDeletage;
        // An absent field falls back to its default, so an incomplete element still takes one of
        // the eight places.
        keyword->hotWordId = getWholeStringValueForKey(element, "rid", "");
        keyword->hotWordText = getStringValueForKey(element, "name", "");
        keyword->imageUrl = kit::url::escapeUrlText(getWholeStringValueForKey(element, "pic", ""));
        keyword->isJump = getBoolValueForKey(element, "jump", false);
        keywords.push_back(std::move(keyword));
    }
    return keywords;
}

int SearchLableObject::searchTypeForJumpId(int hotWordId)
{
    switch (hotWordId) {
    case 29: return 3;
    case 30: return 1;
    case 31: return 2;
    default: return 0;
    }
}

void SearchLableObject::searchObjectSelected() const
{
    auto target = delegate.lock();
    if (!target)
        return;
    if (!isJump)
        return target->searchHotWordId(hotWordId, hotWordText);
    // The id is text and is read as a number first: "30" gives type 1, while an id such as "12"
    // gives 0 and no call is made.
    if (int type = searchTypeForJumpId(kit::intValueOfText(hotWordId)))
        target->searchWithSearchType(type);
}

} // namespace zelmora
