#pragma once

// The search model that a search screen owns: it turns the screen's search type, the member's
// stored condition set, the member's own match settings and the last known location into the
// request of each page, and hands the request action back unstarted, with the screen as its
// delegate. The screen puts it into its queue; the reply goes straight to the screen.
//
// The condition of a condition search comes from the stored set when there is one, else from a
// signed-in member's match settings, else (a visitor) from the default by sex (SearchConditionText).
// A nearby search without a known location builds nothing and tells the member instead, offering to
// start locating when location services are on.

#include "Connect/THttpAsyncActionDelegate.h"
#include "Search/SearchRequests.h"

#include "kit/foundation/Object.h"
#include "kit/foundation/Value.h"
#include "kit/ui/AlertView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class THttpAsyncAction;

class SearchConditionModle final : public kit::Object, public kit::ui::AlertViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int TAG_LOCATION_FAILED = 13;
    static constexpr int TAG_LOCATION_OFF = 14;

    // The screen is not retained.
    static std::shared_ptr<SearchConditionModle> initWithRootController(std::weak_ptr<THttpAsyncActionDelegate> root);
    SearchConditionModle(Private, std::weak_ptr<THttpAsyncActionDelegate> root);

    // The search reference list (property code -> the service's condition name), loaded once.
    static const kit::Value& getSearchConditionByPlist();
    // The condition set stored by the condition form, if there is one.
    static std::optional<kit::Value> storedConditionSet();
    void setSearchType(int searchType) { m_searchType = searchType; }
    const std::string& hotWordId() const { return m_hotWordId; }
    void setHotWordId(std::string hotWordId) { m_hotWordId = std::move(hotWordId); }
    const std::string& hotWord() const { return m_hotWord; }
    void setHotWord(std::string hotWord) { m_hotWord = std::move(hotWord); }
    void setSearchText(std::string searchText) { m_searchText = std::move(searchText); }
    const kit::Value& refrenceDic() const { return getSearchConditionByPlist(); }

    // Prepares the texts of a condition search for the current type; false (after telling the
    // member) when no request can be built now. The keyword types need nothing and answer true.
    bool loadSearchInfo();

    // The type argument is not used: the request follows searchType(). None when loadSearchInfo
    // answers false.
    std::shared_ptr<THttpAsyncAction> getHttpAsyncActionByType(int type, int page, uint32_t catalog);
    std::shared_ptr<THttpAsyncAction> getHttpAsyncActionByHotWordId(const std::string& hotWordId,
        const std::string& hotWord, int page, uint32_t catalog);
    std::shared_ptr<THttpAsyncAction> getHttpAsyncActionByText(const std::string& text, int page, uint32_t catalog);

    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

private:
    std::string conditionText(const SearchRequester& requester) const;
    void showMissingLocation();

    std::weak_ptr<THttpAsyncActionDelegate> m_rootViewController;
    SearchParts m_parts;
    std::string m_hotWordId;
    std::string m_hotWord;
    std::string m_searchText;
    int m_searchType = SearchType::Condition;
};

} // namespace zelmora
