/*
 * Shows the results of one search whose kind the opener picks. The opener calls create and then
 * one of the three search methods before the view loads, because viewDidLoad already sends the
 * first page. doSearch gets an action from the search model and queues it, and the catalog of the
 * reply selects the method that reads it. Both readers start the list over on page 1, append on
 * later pages and finish in freshViewWithConnectError. Failed greetings can lead to a purchase
 * offer, whose outcome may send the greeting again.
 */
#include "Search/SearchResultViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Custom/LoadMoreCell.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/PurchaseEngine.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"
#include "Search/SearchConditionModle.h"
#include "Search/SearchUsersReply.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Device.h"
#include "kit/ui/TableView.h"

#include <cmath>

namespace zelmora {

using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kSearchResultLoadMoreCellId = "loadMoreCell";
constexpr float kSearchResultTopInSet7 = 64;

} // namespace

std::shared_ptr<SearchResultViewController> SearchResultViewController::create()
{
    auto screen = std::make_shared<SearchResultViewController>();
    // Kept out of the constructor so that a shared pointer already owns the screen when init hands
    // its delegate to the model.
    screen->init();
    return screen;
}

SearchResultViewController::SearchResultViewController() = default;

void SearchResultViewController::init()
{
    // An opener with a keyword or a search type names the list after it instead.
    setTitle(kit::localized("search_result_title"));
    m_searchConditionModle = SearchConditionModle::initWithRootController(actionDelegate());
}

void SearchResultViewController::searchHotWordId(const std::string& hotWordId, const std::string& hotWordText)
{
    // The type is kept twice: the screen's copy selects the request and the way a reply is read,
    // and the model gets the same value. The three search methods set both together.
    m_searchType = SearchType::HotWord;
    m_searchConditionModle->setSearchType(m_searchType);
    m_searchConditionModle->setHotWord(hotWordText);
    m_searchConditionModle->setHotWordId(hotWordId);
}

void SearchResultViewController::searchKeyWord(const std::string& text)
{
    m_searchType = SearchType::Text;
    m_searchConditionModle->setSearchType(m_searchType);
    // Typed text goes into the model's hot word field, which doSearch reads back for both keyword
    // types on every page.
    m_searchConditionModle->setHotWord(text);
}

void SearchResultViewController::searchWithSearchType(int searchType)
{
    m_searchType = searchType;
    m_searchConditionModle->setSearchType(searchType);
}

void SearchResultViewController::viewDidLoad()
{
    SearchMemberList::viewDidLoad();
    // From version 7 the view extends under the bars at the top and sides but not at the bottom,
    // so the refresh header needs an inset at the top.
    if (kit::ui::isVersion7OrLater()) {
        refreshHeaderView()->setTopInSet(kSearchResultTopInSet7);
        setEdgesForExtendedLayout(kit::ui::RectEdge::Top | kit::ui::RectEdge::Left | kit::ui::RectEdge::Right);
    }
    // The empty view is prepared before the first request, because replies and failures end in
    // freshViewWithConnectError, which shows or hides it.
    makeEmptyView(1);
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    startList();
    // Must come before doSearch, which closes the waiting view again at once when it has nothing
    // to send.
    showWaitingView(kit::localized("connect_loading"));
    doSearch();
}

// Combined searches need a signed-in member. This is asked before each request and each refresh,
// so signing out while the screen is open is noticed too.
bool SearchResultViewController::visitorAsksCombined() const
{
    return m_searchType == SearchType::Combined && !ShareData::sharedInstance().isSignedIn();
}

void SearchResultViewController::sendToLogin()
{
    if (auto frame = AppDelegateServices::current())
        frame->switchToLoginView(unsigned(adTag()));
}

void SearchResultViewController::doSearch()
{
    if (visitorAsksCombined()) {
        // No request goes out on this path, so no reply would come to close the waiting view.
        closeWaitingAlertView();
        return sendToLogin();
    }
    std::shared_ptr<THttpAsyncAction> action;
    const auto& model = *m_searchConditionModle;
    // Each kind gets its own catalog so that the reply finds the right reader: 100 for the
    // condition types, 101 for hot words and 102 for free text.
    switch (m_searchType) {
    case SearchType::Condition:
    case SearchType::Main:
    case SearchType::Nearby:
    case SearchType::Combined:
        action = m_searchConditionModle->getHttpAsyncActionByType(m_searchType, m_pageIndex,
            SearchRequests::CATALOG_RESULT_BY_TYPE);
        break;
    case SearchType::HotWord:
        action = m_searchConditionModle->getHttpAsyncActionByHotWordId(model.hotWordId(), model.hotWord(), m_pageIndex,
            SearchRequests::CATALOG_RESULT_HOT_WORD);
        break;
    case SearchType::Text:
        action = m_searchConditionModle->getHttpAsyncActionByText(model.hotWord(), m_pageIndex,
            SearchRequests::CATALOG_RESULT_TEXT);
        break;
    default:
        break;
    }
    if (!action)
        return closeWaitingAlertView(); // An unknown type, or the model has told the member why.
    (void)actionQueue()->addTAction(action);
}

void SearchResultViewController::researchUsers()
{
    // A refresh shows the pull-down header rather than the waiting view, so here it is the header
    // that has to be put back.
    if (visitorAsksCombined()) {
        doneLoadingTableViewData();
        return sendToLogin();
    }
    // Done before the page returns to 1. A late reply for page 3 would otherwise be read as page 1
    // and replace the list.
    cancelAllActions();
    // When the model cannot load its search settings, the refresh ends here and the rows and the
    // page stay as they were.
    if (!m_searchConditionModle->loadSearchInfo())
        return doneLoadingTableViewData();
    // The old rows are not cleared here; they stay until the reply for page 1 arrives, so a
    // refresh that fails to connect does not empty the list.
    m_showLoadMore = false;
    m_pageIndex = 1;
    doSearch();
}

// Replies

void SearchResultViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    if (catalog == SearchRequests::CATALOG_RESULT_BY_TYPE)
        searchUsersReturn(value);
    else if (catalog == SearchRequests::CATALOG_RESULT_HOT_WORD || catalog == SearchRequests::CATALOG_RESULT_TEXT)
        getSearchHotKeyWordSucess(value);
    closeWaitingAlertView();
}

void SearchResultViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string&)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    doneLoadingTableViewData();
    // Steps the page back so that the next attempt asks again for the page that failed instead of
    // skipping it.
    stepPageBack();
    loadMoreFinished();
    freshViewWithConnectError(true);
}

void SearchResultViewController::searchUsersReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    // Runs before the code is checked, so an error code on page 1 leaves an empty list and the
    // no-result view, while one on a later page keeps the rows already loaded.
    if (m_pageIndex == 1)
        m_entries.clear();
    bool combined = m_searchType == SearchType::Combined;
    auto reply = SearchUsersReply::read(value, combined ? "retcode" : "code");
    if (reply.code < 0) {
        // Only a combined search keeps its error code; for the other types a negative code just
        // steps the page back.
        if (combined)
            m_batchReturnTag = reply.code;
        stepPageBack();
    } else if (reply.num != 0) {
        auto& share = ShareData::sharedInstance();
        // The reply's members are marked from the shared record of greeted members, so a greeting
        // sent elsewhere shows on these rows as well.
        for (const auto& member : reply.members)
            member->hasSendFate = share.isFateUsers(member->uid);
        SearchUsersReply::addMembers(m_entries, reply.members);
        // Stays on after any page with members, however short; only a later reply with a count of
        // 0 removes the load-more row.
        m_showLoadMore = true;
    } else {
        loadMoreFinished();
        m_showLoadMore = false;
    }
    freshViewWithConnectError(false);
}

void SearchResultViewController::getSearchHotKeyWordSucess(const kit::Value& value)
{
    doneLoadingTableViewData();
    if (m_pageIndex == 1)
        m_entries.clear();
    auto data = getArrayValueForKey(value, "data", kit::Value::array());
    // The label is the same for all members of a reply and is left empty for free text.
    std::string label = m_searchType == SearchType::HotWord ? getStringValueForKey(value, "return_keyword", "") : "";
    auto& share = ShareData::sharedInstance();
    for (const auto& node : data) {
        // Entries that are not objects give no row but still count towards the page length
        // compared after the loop.
        if (!node.is_object())
            continue;
        auto member = std::make_shared<UserInfo>();
        // The service names most profile fields by number, so these keys must match its reply
        // exactly.
        member->uid = uint32_t(getIntValueForKey(node, "uid", 0));
        member->hasSendFate = share.isFateUsers(member->uid);
        member->nickName = getStringValueForKey(node, "3", "");
        member->sex = getWholeStringValueForKey(node, "2", "");
        member->birthday_year = getWholeStringValueForKey(node, "6", "");
        member->birthday = getWholeStringValueForKey(node, "5", "");
        member->degree = getWholeStringValueForKey(node, "104", "");
        member->salary = getWholeStringValueForKey(node, "114", "");
        member->avatarURL = getWholeStringValueForKey(node, "221", "");
        member->location = getWholeStringValueForKey(node, "100", "");
        member->subLocation = getWholeStringValueForKey(node, "101", "");
        member->marriage = getWholeStringValueForKey(node, "105", "");
        // A member without a height gets 160.
        member->height = uint32_t(getIntValueForKey(node, "112", 160));
        // Comes after both birthday fields are filled, since the age is worked out from them.
        member->generateAge();
        member->searchLable = label;
        m_entries.push_back(std::move(member));
    }
    // A full page of 10 suggests more to come, while 9 ends the list. When the last page happens
    // to be full, one more request returns nothing and turns the row off.
    m_showLoadMore = data.size() >= size_t(SearchRequests::KEYWORD_PAGE_SIZE);
    freshViewWithConnectError(false);
}

void SearchResultViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    // With rows on screen a connection error changes nothing visible here; the error text appears
    // only when the list is empty. The separators, off since viewDidLoad, come on with the first
    // rows.
    if (!m_entries.empty()) {
        m_noContentView->setHidden(true);
        tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
        tableView()->setScrollEnabled(true);
        return;
    }
    if (connectError)
        showEmptyView("connect_err_list", "no_connect.png");
    else
        showEmptyView("search_result_null", "search_no_result.png");
}

// Rows

std::shared_ptr<TableViewCell> SearchResultViewController::loadMoreCell(TableView& tableView)
{
    auto cell = tableView.dequeueReusableCell<LoadMoreCell>(kSearchResultLoadMoreCellId);
    if (!cell)
        cell = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kSearchResultLoadMoreCellId);
    // Kept so that loadMoreStarted and loadMoreFinished can reach the row. It is null until the
    // table first asks for that row, hence their checks.
    m_moreCell = cell;
    // A reused cell may still show loading from its last use, so it is reset each time.
    cell->finishedLoad();
    return cell;
}

void SearchResultViewController::loadMoreStarted()
{
    if (m_moreCell)
        m_moreCell->doLoading();
}

void SearchResultViewController::loadMoreFinished()
{
    if (m_moreCell)
        m_moreCell->finishedLoad();
}

void SearchResultViewController::profileOpened()
{
    statTrackerEvent("SearchProfile", std::nullopt);
}

// Greetings and purchases

void SearchResultViewController::offerProducts(const std::string& kind, uint32_t toUid)
{
    // The purchase callbacks do not say what the offer was for, so the kind is remembered for them
    // here.
    m_offeredKind = kind;
    popupProductsToBuyFor(kind, toUid);
}

void SearchResultViewController::sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::string& error, int retcode)
{
    // Calls ATViewController directly, so the version in SearchMemberList does not run for this
    // screen.
    ATViewController::sendFateFailed(sender, toSayHiUid, toSayHiCatalog, error, retcode);
    if (retcode == -1)
        offerProducts("fate", toSayHiUid);
}

void SearchResultViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    ATViewController::purchaseSuccessed(engine, product);
    // Only a purchase offered for a greeting sends one again. A missing product is treated as one
    // with an empty type.
    if (m_offeredKind == "fate")
        resendFate(FateRetrySuffix::afterPurchase(product ? product->type : std::string()));
}

void SearchResultViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    ATViewController::purchaseFailed(engine, product, error);
    if (m_offeredKind != "fate")
        return;
    // The suffix depends on the product type and the error. Some failures give none, and then the
    // greeting is not sent again.
    if (auto suffix = FateRetrySuffix::afterFailedPurchase(product ? product->type : std::string(), error))
        resendFate(*suffix);
}

} // namespace zelmora
