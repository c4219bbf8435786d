/*
 * Builds the actions for a screen's searches in two ways. getHttpAsyncActionByType lets
 * loadSearchInfo refill m_parts from the current requester and then builds from those parts, so
 * the search type has to be set before the call. The hot-word and text searches skip that step and
 * work from their arguments and the requester. A nearby search without a location ends in an
 * alert, whose tag later tells clickedButtonAtIndex whether to start locating.
 */
#include "Search/SearchConditionModle.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/THttpAsyncAction.h"
#include "Handoff/AppDelegateServices.h"
#include "Search/SearchConditionText.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/services/LocationManager.h"

namespace zelmora {

namespace {

// This name and kConditionKey must stay equal to kArchiveName and kArchiveKey of
// SearchConditionSet, which writes the set read here.
constexpr const char* kConditionArchive = "searchCondition.dat";
constexpr const char* kConditionKey = "search_condition";

kit::Value loadReferenceList()
{
    auto path = kit::Bundle::main().pathForResource("search_refrence", "plist");
    auto list = path ? kit::Archive::read(*path) : std::nullopt;
    if (list && list->is_object())
        return *list;
    kit::log::warning("bundle: no search reference list; stored conditions go unnamed");
    return kit::Value::object();
}

} // namespace

// Private can be named only inside the class, so outside code has to come through here, while
// make_shared still finds a public constructor.
std::shared_ptr<SearchConditionModle> SearchConditionModle::initWithRootController(
    std::weak_ptr<THttpAsyncActionDelegate> root)
{
    return std::make_shared<SearchConditionModle>(Private {}, std::move(root));
}

SearchConditionModle::SearchConditionModle(Private, std::weak_ptr<THttpAsyncActionDelegate> root)
    : m_rootViewController(std::move(root))
{
}

// The static keeps the first result for the life of the process, even the empty object of a failed
// load; fromStoredSet then finds no names and writes only its fixed tail.
const kit::Value& SearchConditionModle::getSearchConditionByPlist()
{
    static const kit::Value list = loadReferenceList();
    return list;
}

std::optional<kit::Value> SearchConditionModle::storedConditionSet()
{
    auto archive = kit::Archive::read(ZelmoraLocalData::getCurrentUserStoreagePath(kConditionArchive));
    const kit::Value* set = archive ? kit::findValue(*archive, kConditionKey) : nullptr;
    if (!set || !set->is_object())
        return std::nullopt;
    // Returned as a copy, since set points into the local archive.
    return *set;
}

// The location is checked before the user and condition texts are built, so a false result leaves
// those two parts as they were.
bool SearchConditionModle::loadSearchInfo()
{
    auto status = SearchRequests::searchStatus(m_searchType);
    if (!status)
        return true; // The keyword searches carry none of these texts.
    auto requester = SearchRequester::current();
    m_parts.loc = SearchRequests::searchLoc(requester);
    m_parts.status = *status;
    if (m_searchType == SearchType::Nearby && m_parts.loc.empty()) {
        showMissingLocation();
        return false;
    }
    m_parts.user = SearchRequests::searchUser(requester);
    m_parts.condition = conditionText(requester);
    return true;
}

// A stored set wins even when it is an empty object. Without one, uid 0 marks a visitor, who has
// no match settings to read.
std::string SearchConditionModle::conditionText(const SearchRequester& requester) const
{
    if (auto stored = storedConditionSet())
        return SearchConditionText::fromStoredSet(*stored, refrenceDic());
    if (requester.uid == 0)
        return SearchConditionText::byOwnSex(requester.sex, requester.province, requester.city);
    return SearchConditionText::fromMatchSettings(requester.infoDic, requester.sex);
}

void SearchConditionModle::showMissingLocation()
{
    bool servicesOn = kit::services::LocationManager::locationServicesEnabled();
    auto alert = kit::ui::AlertView::create(kit::localized("notice"),
        kit::localized(servicesOn ? "get_location_failed" : "open_location"), weakSelf<SearchConditionModle>(),
        kit::localized("ok"));
    alert->setTag(servicesOn ? TAG_LOCATION_FAILED : TAG_LOCATION_OFF);
    alert->show();
}

void SearchConditionModle::clickedButtonAtIndex(kit::ui::AlertView& alertView, int)
{
    // The alert for switched-off location services carries TAG_LOCATION_OFF and stops here.
    if (alertView.tag() != TAG_LOCATION_FAILED)
        return;
    if (auto services = AppDelegateServices::current())
        services->startLocationManager();
}

std::shared_ptr<THttpAsyncAction> SearchConditionModle::getHttpAsyncActionByType(int, int page, uint32_t catalog)
{
    if (!loadSearchInfo())
        return nullptr;
    return SearchRequests::conditionSearch(m_searchType, m_parts, page, catalog).action(m_rootViewController);
}

std::shared_ptr<THttpAsyncAction> SearchConditionModle::getHttpAsyncActionByHotWordId(const std::string& hotWordId,
    const std::string& hotWord, int page, uint32_t catalog)
{
    return SearchRequests::hotWordSearch(SearchRequester::current(), hotWordId, hotWord, page, catalog)
        .action(m_rootViewController);
}

std::shared_ptr<THttpAsyncAction> SearchConditionModle::getHttpAsyncActionByText(const std::string& text, int page,
    uint32_t catalog)
{
    return SearchRequests::textSearch(SearchRequester::current(), text, page, catalog).action(m_rootViewController);
}

} // namespace zelmora
