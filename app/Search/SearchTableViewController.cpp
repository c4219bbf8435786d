/*
 * Runs the search tab: a paged member list under a head of hot keywords, with a search bar as its
 * title. The condition model builds the request for the current page, and replies come back by
 * catalog, members to one handler and keywords to another. Both the search and its replies work on
 * the same page index, entry list and load-more flag, so requests under way are cancelled before a
 * restart. Keywords and search types open separate result screens through the registry, while
 * typing puts an overlay on this view until Cancel removes it.
 */
#include "Search/SearchTableViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Custom/LoadMoreCell.h"
#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PurchaseEngine.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/SearchMaskScreen.h"
#include "Handoff/SearchResultScreen.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"
#include "Search/SearchByConditionViewController.h"
#include "Search/SearchConditionModle.h"
#include "Search/SearchHeadView.h"
#include "Search/SearchLableObject.h"
#include "Search/SearchMaskViewController.h"
#include "Search/SearchRequests.h"
#include "Search/SearchUsersReply.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kSearchUserInfoCellId = "userInfoCell";
constexpr const char* kTableLoadMoreCellId = "loadMoreCell";
constexpr double kTitleWidth = 210;
constexpr double kVisitorTitleWidth = 190;
constexpr double kSearchTitleHeight = 30;
constexpr float kTableTopInSet7 = 64;

// Gives the localization key of a type's title. The keys count from one and the types from zero,
// so type 1 reads "search_main_type_2". Type 0 and unknown types give nullptr, which the caller
// must check before localizing.
const char* titleForSearchType(int searchType)
{
    switch (searchType) {
    case 1: return "search_main_type_2";
    case 2: return "search_main_type_3";
    case 3: return "search_main_type_4";
    default: return nullptr;
    }
}

} // namespace

// Built in two steps because init() hands out weak references to the screen, and these need a
// shared_ptr that already owns it. In the constructor there would be none yet.
std::shared_ptr<SearchTableViewController> SearchTableViewController::create()
{
    auto screen = std::make_shared<SearchTableViewController>();
    screen->init();
    return screen;
}

SearchTableViewController::SearchTableViewController()
{
    setAdTag(kSearchTabAdTag);
}

void SearchTableViewController::init()
{
    m_searchConditionModle = SearchConditionModle::initWithRootController(actionDelegate());
    auto weak = weakSelf<SearchTableViewController>();
    // The screen owns its buttons, so their handlers hold it weakly; a strong reference would form
    // a cycle. The search bar is checked too, as it does not exist until the title view is built.
    m_cancleButtonItem = kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Cancel, [weak](auto&) {
        auto self = weak.lock();
        if (self && self->m_searchView)
            self->searchBarCancelButtonClicked(*self->m_searchView);
    });
    m_condtionButtonItem = kit::ui::BarButtonItem::create(kit::localized("search_user_title"),
        kit::ui::BarButtonItemStyle::Plain, [weak](auto&) {
            if (auto self = weak.lock())
                self->doSearchConditions();
        });
}

// Life cycle

void SearchTableViewController::viewDidLoad()
{
    RefreshTableViewController::viewDidLoad();
    // From version 7 the view reaches up under the navigation bar, so the list needs a top inset
    // of 64 to start clear of it. The bottom edge is left out and is not extended.
    if (kit::ui::isVersion7OrLater()) {
        refreshHeaderView()->setTopInSet(kTableTopInSet7);
        setEdgesForExtendedLayout(kit::ui::RectEdge::Top | kit::ui::RectEdge::Left | kit::ui::RectEdge::Right);
    }
    // The empty view comes before the head view, because headHeightChanged() lays it out and can
    // be called as soon as the head view has its callback.
    makeEmptyView();
    setNavagionBarTitleView();
    setHeadView();
    navigationItem()->setRightBarButtonItem(m_condtionButtonItem);
    navigationItem()->setBackBarButtonItem(
        kit::ui::BarButtonItem::create(kit::localized("return"), kit::ui::BarButtonItemStyle::Plain, {}));
    startList();
    // A list built without the tab's own set-up (the impression list) searches by its own rules.
    if (m_searchConditionModle)
        (void)m_searchConditionModle->loadSearchInfo(); // A missing location only matters to a nearby search.
    showWaitingView(std::nullopt);
    doSearch();
    // Marks the first search as a running reload, so that viewDidAppear() leaves the content inset
    // alone if the screen appears before the search is done.
    m_reloading = true;
    // The handler does not look at what the notification says, so whichever sign state is posted
    // restarts the list. It holds the screen weakly, so the observer does not keep it alive.
    m_signObserver = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraSignState,
        [weak = weakSelf<SearchTableViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->loginSucess();
        });
}

void SearchTableViewController::makeEmptyView()
{
    SearchMemberList::makeEmptyView(1);
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
}

void SearchTableViewController::setNavagionBarTitleView()
{
    // The title view is built once; a further call only places the same view in the navigation
    // item again.
    if (!m_headView) {
        m_headView = kit::ui::View::create({ 0, 0, kTitleWidth, kSearchTitleHeight });
        m_headView->setBackgroundColor(kit::ui::Color::clear());
        m_searchView = kit::ui::SearchBar::create({ 0, 0, kTitleWidth, kSearchTitleHeight });
        // The bar narrows its title to leave its buttons free: the field narrows with it.
        m_searchView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
        m_searchView->setTintColor(kit::ui::Color::rgb(0, 0, 1));
        auto fieldBackground = kit::ui::Image::imageNamed("search_textfiledBg");
        m_searchView->searchField()->setBackground(
            fieldBackground ? fieldBackground->stretchableImageWithLeftCapWidth(100, 30) : nullptr);
        // Only the field shows on the navigation bar: a clear bar tint from version 7, the bar's
        // background taken away before it.
        m_searchView->setBarTintColor(kit::ui::Color::clear());
        m_searchView->setBarStyle(kit::ui::BarStyle::Default);
        m_searchView->setDelegate(std::static_pointer_cast<kit::ui::SearchBarDelegate>(sharedSelf<SearchTableViewController>()));
        m_searchView->setPlaceholder(kit::localized("search_defalt_placeholder"));
        m_headView->addSubview(m_searchView);
    }
    navigationItem()->setTitleView(m_headView);
}

// The head view starts with no height, since the keywords arrive later with their own reply. It
// reports the height it needs through the callback, which resizes it and moves the empty view.
void SearchTableViewController::setHeadView()
{
    if (m_searchHeadView)
        return;
    m_searchHeadView = SearchHeadView::create({ 0, 0, view()->bounds().width(), 0 });
    m_searchHeadView->onContentHeightChanged = [weak = weakSelf<SearchTableViewController>()](float height) {
        if (auto self = weak.lock())
            self->headHeightChanged(height);
    };
    tableView()->setTableHeaderView(m_searchHeadView);
}

void SearchTableViewController::headHeightChanged(float height)
{
    m_searchHeadView->setFrame({ 0, 0, view()->bounds().width(), height });
    // The header is given to the table again after its frame changes, so that the rows move to its
    // new height.
    tableView()->setTableHeaderView(m_searchHeadView);
    auto frame = m_noContentView->frame();
    // The empty view starts right below the head: for a height of 80 its top moves to 80, while
    // its width and height stay. Its background is then fitted to the bounds that result.
    m_noContentView->setFrame({ 0, height, frame.width(), frame.height() });
    m_noContentView->bgView()->setFrame(m_noContentView->bounds());
}

void SearchTableViewController::viewWillAppear(bool animated)
{
    SearchMemberList::viewWillAppear(animated);
    // Done on each appearance, as the member may have signed in or out while another screen was on
    // top.
    setNavBar();
}

void SearchTableViewController::viewDidAppear(bool animated)
{
    RefreshTableViewController::viewDidAppear(animated);
    // Sets the top inset back to the one given to the refresh header in viewDidLoad(), unless a
    // reload is running.
    if (kit::ui::isVersion7OrLater() && !m_reloading) {
        auto inset = tableView()->contentInset();
        inset.top = refreshHeaderView()->topInSet();
        tableView()->setContentInset(inset);
    }
    kit::services::UsageStatistics::shared().beginLogPageView(kit::localized("tabbar_title_search"));
}

void SearchTableViewController::viewDidDisappear(bool animated)
{
    RefreshTableViewController::viewDidDisappear(animated);
    // The name must match the one passed in viewDidAppear(), or the page view that was begun there
    // is not the one ended here.
    kit::services::UsageStatistics::shared().endLogPageView(kit::localized("tabbar_title_search"));
}

void SearchTableViewController::setNavBar()
{
    // A signed-in member has no left button, and clearing it removes one left from a visit before
    // signing in. A visitor gets a way back to the welcome screen, and a title 20 points narrower
    // (190 instead of 210) to make room for it.
    if (ShareData::sharedInstance().isSignedIn()) {
        navigationItem()->setLeftBarButtonItem(nullptr);
        setTitleWidth(kTitleWidth);
        return;
    }
    navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::Image::imageNamed("return_welcome.png"),
        kit::ui::BarButtonItemStyle::Plain, [](auto&) {
            if (auto frame = AppDelegateServices::current())
                frame->gotoWelcomeCenter();
        }));
    setTitleWidth(kVisitorTitleWidth);
}

// Given again, the title is placed again by the bar, which narrows it as far as its buttons need.
void SearchTableViewController::setTitleWidth(double width)
{
    // There is nothing to resize until setNavagionBarTitleView() has built the title view.
    if (!m_headView)
        return;
    m_headView->setFrame({ 0, 0, width, kSearchTitleHeight });
    navigationItem()->setTitleView(m_headView);
}

// Searching

void SearchTableViewController::doSearchConditions()
{
    // The form reports its result through didFinishSearchConfig(). Without a navigation controller
    // it is not shown and is released on return.
    auto form = SearchByConditionViewController::create();
    form->setDelegate(std::static_pointer_cast<SearchConfigDelegate>(sharedSelf<SearchTableViewController>()));
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

void SearchTableViewController::didFinishSearchConfig(const std::string&, int searchType)
{
    // The model gets the new type before the list is reloaded, so that requests built from it
    // afterwards already follow the choice.
    m_searchConditionModle->setSearchType(searchType);
    setNavBar();
    reloadTableView();
}

void SearchTableViewController::doSearch()
{
    // Asks for the page in m_pageIndex. The model may return no action, and then no member request
    // is queued.
    auto action = m_searchConditionModle->getHttpAsyncActionByType(0, m_pageIndex, kSearchCatalog);
    if (action)
        (void)actionQueue()->addTAction(action);
    // Keywords are asked for along with a search only while none are held. Once they have arrived,
    // later pages send the member request alone; after a failed or empty reply, the next search
    // asks again.
    if (m_hotWordsArray.empty())
        getImpressWords();
}

void SearchTableViewController::getImpressWords()
{
    actionQueue()->removeFinishedAction(kHotKeywordsCatalog);
    auto request = SearchRequests::hotKeywords(SearchRequester::current());
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void SearchTableViewController::restartFromFirstPage()
{
    // When the model cannot load its search data, the reload ends here with the rows and page
    // index as they were. A list without a model skips this check and goes straight to its own
    // doSearch().
    if (m_searchConditionModle && !m_searchConditionModle->loadSearchInfo())
        return doneLoadingTableViewData(); // The model has told the member why.
    // The old rows stay listed for now: searchUsersReturn() clears them when it gets a reply while
    // the page index is 1. The load-more row stays off until a reply brings members.
    m_showLoadMore = false;
    m_pageIndex = 1;
    doSearch();
}

void SearchTableViewController::researchUsers()
{
    // Must come before the page index is reset. A reply is handled by the current index, not by
    // the page it was asked for, so a late page 3 would otherwise be taken for the new first page.
    cancelAllActions();
    restartFromFirstPage();
}

void SearchTableViewController::loadMoreTableViewDataSource()
{
    if (m_moreCell) // Only once its row has been shown.
        SearchMemberList::loadMoreTableViewDataSource();
}

void SearchTableViewController::loadMoreStarted()
{
    // Uses the row without a check, relying on loadMoreTableViewDataSource() having made sure that
    // it exists.
    m_moreCell->doLoading();
}

void SearchTableViewController::loadMoreFinished()
{
    // A reply can arrive before the load-more row was ever shown, for example an empty first page,
    // so the row may be missing here.
    if (m_moreCell)
        m_moreCell->finishedLoad();
}

void SearchTableViewController::profileOpened()
{
    statTrackerEvent("SearchProfile", std::nullopt);
}

void SearchTableViewController::loginSucess()
{
    // Emptying the keywords makes doSearch() fetch them again for the new sign state. Unlike
    // researchUsers(), this also removes the rows at once, after cancelling, so that no earlier
    // result stays on screen during the new search.
    m_hotWordsArray = kit::Value::array();
    cancelAllActions();
    m_entries.clear();
    tableView()->reloadData();
    showWaitingView(std::nullopt);
    restartFromFirstPage();
}

// Replies

void SearchTableViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    // Returns before the waiting box is closed, because the member search sent alongside the
    // keywords may still be running and the box belongs to it.
    if (catalog == kHotKeywordsCatalog)
        return getImpressWordsSucess(value);
    if (catalog == kSearchCatalog)
        searchUsersReturn(value);
    closeWaitingAlertView();
}

void SearchTableViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    m_noContentView->setHidden(true);
    if (catalog == kHotKeywordsCatalog)
        return showFailedAlert(err);
    // The waiting box closes first, so that the failure text stays up.
    closeWaitingAlertView();
    if (catalog == kSearchCatalog)
        searchUserFailed(err);
    else
        showFailedAlert(err);
    // Runs after the failure handling and settles the empty view hidden above: rows already listed
    // stay, and an empty list shows the connection error text.
    freshViewWithConnectError(true);
}

void SearchTableViewController::searchUsersReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    // The first page replaces the list and later pages add to it.
    if (m_pageIndex == 1)
        m_entries.clear();
    auto reply = SearchUsersReply::read(value);
    if (reply.code < 0) {
        // Steps back so that the next load asks for the same page again: an error on page 3 leaves
        // the index at 2, and loading more returns to 3. Page 1 stays, so the index does not fall
        // to 0.
        if (m_pageIndex > 1)
            --m_pageIndex;
    } else if (reply.num != 0) {
        auto& share = ShareData::sharedInstance();
        // Each member is marked as greeted or not from the shared record before being listed, so
        // the rows are drawn with the right state from the start.
        for (const auto& member : reply.members)
            member->hasSendFate = share.isFateUsers(member->uid);
        SearchUsersReply::addMembers(m_entries, reply.members);
        m_showLoadMore = true;
    } else {
        // A reply with no members ends the paging: the load-more row stops and is turned off. On
        // page 1 the list is then empty, and freshViewWithConnectError(false) shows the "no
        // result" text.
        loadMoreFinished();
        m_showLoadMore = false;
    }
    freshViewWithConnectError(false);
}

void SearchTableViewController::getImpressWordsSucess(const kit::Value& value)
{
    // Only a retcode of 1 counts as success; a missing one reads as 0 and is reported as a
    // failure, leaving the keywords held so far untouched.
    if (getIntValueForKey(value, "retcode", 0) != 1)
        return showFailedAlert(kit::localized("connect_loaded_err"));
    m_hotWordsArray = getArrayValueForKey(value, "data", kit::Value::array());
    // The overlay copies nothing from here by itself: if it was opened before this reply, it was
    // made with the earlier words and has to be given the new ones.
    if (auto overlay = std::dynamic_pointer_cast<SearchMaskScreen>(m_searchMaskViewController))
        overlay->setHotKeyWords(m_hotWordsArray);
    m_searchHeadView->setSearchInfos(SearchLableObject::getSearchObjectByArray(m_hotWordsArray,
        std::static_pointer_cast<SearchKeywordDelegate>(sharedSelf<SearchTableViewController>())));
    m_searchHeadView->reloadData();
}

void SearchTableViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    // The empty view shows only while there are no rows, so a failure while paging does not cover
    // the members already listed.
    if (!m_entries.empty()) {
        m_noContentView->setHidden(true);
        return;
    }
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "search_result_null"));
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed(connectError ? "no_connect.png" : "search_no_result.png"));
    m_noContentView->setHidden(false);
}

void SearchTableViewController::searchUserFailed(const std::string& error)
{
    doneLoadingTableViewData();
    // Same step back as for an error code in a reply, so that a failed page can be asked for again
    // and is not skipped.
    if (m_pageIndex > 1)
        --m_pageIndex;
    loadMoreFinished();
    stopWaitingProcess();
    tableView()->reloadData();
    showWaitingAlertView(error, kTipWarning, kFailureTipSeconds);
}

// Keywords

void SearchTableViewController::openResultScreen(const char* screenName, const std::string& title,
    const std::function<void(SearchResultScreen&)>& setUp)
{
    auto screen = ScreenRegistry::shared().makeScreen(ScreenRequest(screenName));
    auto results = std::dynamic_pointer_cast<SearchResultScreen>(screen);
    auto navigation = navigationController();
    // Needs both a registered screen that implements SearchResultScreen and a navigation
    // controller; otherwise nothing opens.
    if (!results || !navigation)
        return;
    screen->setTitle(title);
    // The search is handed over before the push, so the screen already knows what to look for when
    // its view loads.
    setUp(*results);
    navigation->pushViewController(std::move(screen), true);
}

void SearchTableViewController::searchHotWordId(const std::string& hotWordId, const std::string& hotWordText)
{
    // Capturing by reference is sound because openResultScreen() calls the function before it
    // returns and does not keep it.
    openResultScreen("SearchResultViewController", hotWordText,
        [&](SearchResultScreen& results) { results.searchHotWordId(hotWordId, hotWordText); });
}

void SearchTableViewController::searchKeyWord(const std::string& text)
{
    openResultScreen("SearchResultViewController", text, [&](SearchResultScreen& results) { results.searchKeyWord(text); });
}

void SearchTableViewController::searchWithSearchType(int searchType)
{
    const char* title = titleForSearchType(searchType);
    // The combined search, type 3, has its own screen; the other types share the plain result
    // list. Type 0 has no title key and opens with an empty title.
    const char* screen = searchType == 3 ? "SearchBothViewController" : "SearchResultViewController";
    openResultScreen(screen, title ? kit::localized(title) : std::string(),
        [searchType](SearchResultScreen& results) { results.searchWithSearchType(searchType); });
}

// Rows

std::shared_ptr<TableViewCell> SearchTableViewController::loadMoreCell(TableView& tableView)
{
    auto cell = tableView.dequeueReusableCell<LoadMoreCell>(kTableLoadMoreCellId);
    if (!cell)
        cell = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kTableLoadMoreCellId);
    // Remembers the row handed out last, so that the loading and finished states reach it. Its
    // state is reset as well, since a reused row may still show that it is loading; this is why a
    // table reload is enough to stop it.
    m_moreCell = cell;
    cell->finishedLoad();
    return cell;
}

// Greetings and purchases

void SearchTableViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // The tag is read before the base class handles the purchase, so that the choice below does
    // not depend on what that call does to the engine.
    const int tag = engine.purchaseingTag();
    ATViewController::purchaseSuccessed(engine, product);
    // Purchases under these two tags are not tied to a greeting and just refresh the list. After
    // others the greeting is sent again, with a suffix chosen by product type; a missing product
    // counts as an empty type.
    if (tag == PurchaseEngine::kPreferentialTag || tag == PurchaseEngine::kDiamondTag)
        return reloadTableView();
    resendFate(FateRetrySuffix::afterPurchase(product ? product->type : std::string()));
}

void SearchTableViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    const int tag = engine.purchaseingTag();
    ATViewController::purchaseFailed(engine, product, error);
    if (tag == PurchaseEngine::kPreferentialTag || tag == PurchaseEngine::kDiamondTag)
        return;
    // A greeting is sent again only if the product type and error yield a suffix; otherwise the
    // failure ends here.
    if (auto suffix = FateRetrySuffix::afterFailedPurchase(product ? product->type : std::string(), error))
        resendFate(*suffix);
}

// The overlay

bool SearchTableViewController::searchBarShouldBeginEditing(kit::ui::SearchBar& searchBar)
{
    // The overlay has to exist before it can be told that editing starts, so it is added first.
    addMaskView();
    if (auto overlay = std::dynamic_pointer_cast<SearchMaskScreen>(m_searchMaskViewController))
        overlay->searchBarShouldBeginEditing(searchBar);
    return true;
}

void SearchTableViewController::addMaskView()
{
    // Editing can begin again while the overlay is up; the one in place is then kept until
    // removeMaskView() drops it.
    if (m_searchMaskViewController)
        return;
    // The overlay only makes sense over this tab, so it is made here rather than registered.
    auto overlay = SearchMaskViewController::initWithHotKeyWords(m_hotWordsArray);
    std::shared_ptr<kit::ui::ViewController> screen = overlay;
    auto root = view();
    auto overlayView = screen->view();
    overlayView->setFrame(root->bounds());
    overlayView->setAutoresizingMask(root->autoresizingMask());
    overlay->setDelegate(std::static_pointer_cast<SearchKeywordDelegate>(sharedSelf<SearchTableViewController>()));
    root->addSubview(overlayView);
    // Cancel takes the place of the conditions button while the overlay is up; removeMaskView()
    // puts that button back.
    navigationItem()->setRightBarButtonItem(m_cancleButtonItem);
    m_searchMaskViewController = std::move(screen);
}

void SearchTableViewController::textDidChange(kit::ui::SearchBar& searchBar, const std::string& searchText)
{
    // Without an overlay the cast gives null and the text is ignored, as is the search button
    // below.
    if (auto overlay = std::dynamic_pointer_cast<SearchMaskScreen>(m_searchMaskViewController))
        overlay->textDidChange(searchBar, searchText);
}

void SearchTableViewController::searchBarSearchButtonClicked(kit::ui::SearchBar& searchBar)
{
    if (auto overlay = std::dynamic_pointer_cast<SearchMaskScreen>(m_searchMaskViewController))
        overlay->searchBarSearchButtonClicked(searchBar);
}

void SearchTableViewController::searchBarCancelButtonClicked(kit::ui::SearchBar&)
{
    // The overlay hears of the cancel while it is still in place; only then is it removed.
    if (auto overlay = std::dynamic_pointer_cast<SearchMaskScreen>(m_searchMaskViewController))
        overlay->searchBarCancelButtonClicked(*m_searchView);
    removeMaskView();
}

void SearchTableViewController::removeMaskView()
{
    // Asking for the view could create it just to take it away, so a screen whose view was not
    // loaded is skipped.
    if (m_searchMaskViewController && m_searchMaskViewController->isViewLoaded())
        m_searchMaskViewController->view()->removeFromSuperview();
    navigationItem()->setRightBarButtonItem(m_condtionButtonItem);
    // Releasing the overlay lets the next edit build a new one from the keywords held at that
    // time.
    m_searchMaskViewController.reset();
}

} // namespace zelmora
