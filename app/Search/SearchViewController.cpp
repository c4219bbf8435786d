/*
 * Runs a paged member list whose request a subclass sends, and a greeting to many of its members
 * at once. Replies and failures come in by catalog: a list page replaces or extends m_entries and
 * ends in a reload, while a greeting reply reports its result. m_pageIndex decides between
 * replacing and extending, and is stepped back when a page fails. The greeting runs in stages that
 * share m_readyToSentLists: it is filled before the confirmation alert, sent when the alert is
 * accepted, and recorded once the service confirms. The row that loads more is put back to its
 * idle state by the reload.
 */
#include "Search/SearchViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/NSDictionary+dicCompare.h"
#include "Handoff/PurchaseEngine.h"
#include "Modal/DeviceInfo.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"
#include "Search/SearchRequests.h"
#include "Search/SearchUsersReply.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kSearchLoadMoreCellId = "loadMoreCell";
constexpr float kSearchTopInSet7 = 64;
constexpr double kSpinnerSide = 20;

// The value answers an integer or a float value, as a number or a text does.
bool answersNumber(const kit::Value* value)
{
    return value && (value->is_number() || value->is_string());
}

} // namespace

SearchViewController::SearchViewController()
{
    setTitle(kit::localized("search_result_title"));
}

void SearchViewController::viewDidLoad()
{
    SearchMemberList::viewDidLoad();
    if (kit::ui::isVersion7OrLater())
        refreshHeaderView()->setTopInSet(kSearchTopInSet7);
    // Comes before startList() because both reply handlers rely on m_noContentView being there.
    makeEmptyView(0);
    tableView()->setSeparatorColor(kit::ui::Color::clear());
    startList();
}

// The box stays up until a reply handler closes it, so an override that calls this has to follow
// it with a request.
void SearchViewController::doSearch()
{
    showWaitingView(kit::localized("connect_loading"));
}

void SearchViewController::researchUsers()
{
    // Cancelled before the page is reset, so that a reply to the earlier search is not taken for
    // page 1 of the new one. The listed members stay until that page arrives, as
    // searchUsersReturn() clears them.
    cancelAllActions();
    m_showLoadMore = false;
    m_pageIndex = 1;
    doSearch();
}

std::shared_ptr<kit::ui::AlertViewDelegate> SearchViewController::alertDelegate()
{
    return std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<SearchViewController>());
}

// Replies

void SearchViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // The action leaves the queue and the waiting box closes before the reply is handled; closing
    // the box later could take away a tip that the handler has just shown.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    m_noContentView->setHidden(true);
    if (catalog == kGroupGreetingCatalog)
        sendGroupMailsToReturn(value);
    else if (catalog == kListCatalog)
        searchUsersReturn(value);
}

void SearchViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // Removed first because searchUserFailed() looks for an empty queue before it turns the
    // network indicator off; this finished action would otherwise still count.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    m_noContentView->setHidden(true);
    if (catalog == kGroupGreetingCatalog)
        sendFateFailed(err);
    else if (catalog == kListCatalog)
        searchUserFailed(err);
    // Runs for a failed greeting too. With members listed it just reloads and keeps the empty view
    // hidden; with none it shows the connection error picture.
    freshViewWithConnectError(true);
}

void SearchViewController::searchUsersReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    // A missing `code` reads as 0 here and so passes as success, unlike in
    // SearchUsersReply::read(), where it counts as a failure.
    if (getIntValueForKey(value, "code", 0) < 0) {
        stepPageBack();
        return freshViewWithConnectError(false);
    }
    // Cleared only after the code check, so a refused restart leaves the old members on screen.
    if (m_pageIndex == 1)
        m_entries.clear();
    if (getIntValueForKey(value, "num", 0) != 0) {
        addMembers(getDictionaryValueForKey(value, "node", kit::Value::object()));
        m_showLoadMore = true;
        // Taken after addMembers(), when the list holds exactly page 1. firstPageIds() later uses
        // it as its limit.
        if (m_pageIndex == 1)
            m_numberOfFirstPage = uint32_t(m_entries.size());
    } else {
        m_showLoadMore = false;
        // The tip is for a search that found nobody. An empty later page ends the list quietly, as
        // earlier members are still listed.
        if (m_entries.empty())
            showWaitingAlertView(kit::localized("search_result_null"), kTipWarning, kNoResultTipSeconds);
    }
    freshViewWithConnectError(false);
}

// `node` maps member ids to fields, so the keys are collected and put in order first and the
// members built in that order. Nothing checks for an id that is already listed.
void SearchViewController::addMembers(const kit::Value& node)
{
    std::vector<std::string> keys;
    for (const auto& [key, member] : node.items())
        keys.push_back(key);
    if (ShareData::sharedInstance().deviceInfo()->locationed) {
        // Stable, so members that dicCompare ranks as equal keep the order in which `node` gave
        // them.
        std::stable_sort(keys.begin(), keys.end(), [&node](const std::string& a, const std::string& b) {
            return dicCompare(node.at(a), node.at(b)) == ComparisonResult::OrderedAscending;
        });
    }
    auto& share = ShareData::sharedInstance();
    for (const auto& key : keys) {
        const auto& fields = node.at(key);
        auto member = std::make_shared<UserInfo>();
        member->uid = uint32_t(kit::intValueOfText(key));
        member->hasSendFate = share.isFateUsers(member->uid);
        member->nickName = getStringValueForKey(fields, "3", "");
        member->sex = getWholeStringValueForKey(fields, "2", "");
        member->degree = getWholeStringValueForKey(fields, "104", "");
        member->salary = getWholeStringValueForKey(fields, "114", "");
        member->avatarURL = getWholeStringValueForKey(fields, "221", "");
        member->location = getWholeStringValueForKey(fields, "100", "");
        member->subLocation = getWholeStringValueForKey(fields, "101", "");
        member->marriage = getWholeStringValueForKey(fields, "105", "");
        member->direction = getWholeStringValueForKey(fields, "dir", "");
        if (const kit::Value* services = kit::findValue(fields, "service"); services && services->is_array())
            member->arrayService = *services;
        member->age = uint32_t(getIntValueForKey(fields, "6", 0));
        // Height and distance are set only from a number or a text; otherwise UserInfo's initial
        // values stay. A missing age, by contrast, becomes 0.
        if (answersNumber(kit::findValue(fields, "112")))
            member->height = uint32_t(getIntValueForKey(fields, "112", 0));
        if (answersNumber(kit::findValue(fields, "dis")))
            member->distance = getFloatValueValueForKey(fields, "dis", 0);
        // Added one at a time, which turns round the order of service 999 holders: sorted ids 5
        // (999), 7, 9 (999) end as 9, 5, 7 in an empty list.
        SearchUsersReply::addMembers(m_entries, { member });
    }
}

void SearchViewController::searchUserFailed(const std::string& error)
{
    doneLoadingTableViewData();
    // The failed page was already counted, so stepping back makes the next load ask for it again.
    stepPageBack();
    if (actionQueue()->allActions().empty())
        kit::ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    // Also frees the row that loads more: loadMoreStarted() disabled it and loadMoreFinished()
    // does nothing, so it is loadMoreCell() that resets it.
    tableView()->reloadData();
    showWaitingAlertView(error, kTipWarning, kSearchFailedTipSeconds);
}

void SearchViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    if (!m_entries.empty()) {
        m_noContentView->setHidden(true);
        tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
        return;
    }
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    if (connectError)
        showEmptyView("connect_err_list", "no_connect.png");
    else
        showEmptyView("search_result_null", "search_no_result.png");
}

// The group greeting

std::vector<std::string> SearchViewController::firstPageIds() const
{
    // Counts from the top of m_entries as it stands now. With a first page of 20 and 60 members
    // listed, the first 20 are taken; a count of 0 still lets one through.
    size_t limit = std::max<size_t>(m_numberOfFirstPage, 1);
    std::vector<std::string> uids;
    for (const auto& member : m_entries) {
        if (uids.size() >= limit)
            break;
        uids.push_back(std::to_string(member->uid));
    }
    return uids;
}

void SearchViewController::intimateAllClicked()
{
    auto me = ShareData::sharedInstance().curUserInfo();
    if (m_entries.empty() || !me || me->uid == 0)
        return;
    // The first member's sex stands for the whole list; the others are not compared.
    if (me->sex == m_entries.front()->sex) {
        kit::ui::AlertView::create("", kit::localized("mail_more_err_same_sex"), {}, kit::localized("ok"))->show();
        return;
    }
    // Kept in a field because two later steps need the same ids: the alert's answer sends them and
    // the confirmed reply records them.
    m_readyToSentLists = ZelmoraLocalData::filterUsers(firstPageIds(), std::to_string(me->uid));
    if (m_readyToSentLists.empty()) {
        kit::ui::AlertView::create("", kit::localized("mail_more_send_none"), {}, kit::localized("ok"))->show();
        return;
    }
    auto message = kit::format(kit::localized("mail_more_tip_f").c_str(), int(m_readyToSentLists.size()));
    auto alert = kit::ui::AlertView::create(kit::localized("intimate_qunfa"), message, alertDelegate(),
        kit::localized("ok"), { kit::localized("cancel") });
    // The tag tells this alert from those of a subclass, which reach the same
    // clickedButtonAtIndex(). Button 0 is ok and sends; cancel leaves the ids unsent.
    alert->setTag(kConfirmGroupGreetingTag);
    alert->show();
}

void SearchViewController::clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex)
{
    if (alertView.tag() == kConfirmGroupGreetingTag && buttonIndex == 0)
        sendGroupMailsTo(m_readyToSentLists);
}

void SearchViewController::sendGroupMailsTo(const std::vector<std::string>& uids)
{
    showWaitingView(kit::localized("mail_more_sending"));
    auto request = SearchRequests::groupGreeting(SearchRequester::current(), uids);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void SearchViewController::sendGroupMailsToReturn(const kit::Value& value)
{
    // Any other `retcode`, or none, ends here without an alert and without recording anyone, so
    // the same members can be offered again.
    if (getIntValueForKey(value, "retcode", 0) != 1)
        return;
    auto me = ShareData::sharedInstance().currentUid();
    // Records every id that was sent, whatever `sucnum` says: with 17 sent and a `sucnum` of 15,
    // all 17 are saved and the alert shows 15.
    ZelmoraLocalData::saveSentUsers(m_readyToSentLists, std::to_string(me));
    auto text =
        kit::format(kit::localized("mail_more_send_result_format").c_str(), getIntValueForKey(value, "sucnum", 0));
    kit::ui::AlertView::create("", text, {}, kit::localized("ok"))->show();
}

void SearchViewController::sendFateFailed(const std::string& error)
{
    closeWaitingAlertView();
    showWaitingAlertView(error, kTipWarning, kSendFailedTipSeconds);
}

// Purchases: the greeting that was refused goes out again, whatever was bought.

void SearchViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // A purchase without a product is passed on as an empty type, so the greeting is still sent
    // again before the base handles the purchase.
    resendFate(FateRetrySuffix::afterPurchase(product ? product->type : std::string()));
    ATViewController::purchaseSuccessed(engine, product);
}

void SearchViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    // Not every failure leads to another greeting: FateRetrySuffix decides from the product type
    // and the error, and without a suffix nothing is sent.
    if (auto suffix = FateRetrySuffix::afterFailedPurchase(product ? product->type : std::string(), error))
        resendFate(*suffix);
    ATViewController::purchaseFailed(engine, product, error);
}

// Rows

std::shared_ptr<TableViewCell> SearchViewController::loadMoreCell(TableView& tableView)
{
    auto cell = tableView.dequeueReusableCell<TableViewCell>(kSearchLoadMoreCellId);
    if (!cell) {
        cell = TableViewCell::create(kit::ui::TableViewCellStyle::Default, kSearchLoadMoreCellId);
        auto spinner = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
        spinner->setFrame({ 0, 0, kSpinnerSide, kSpinnerSide });
        cell->setAccessoryView(spinner);
    }
    // A reused cell may still be in the state loadMoreStarted() left it in, so spinner, text,
    // colour and touch are all reset, not just set on creation.
    if (auto spinner = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(cell->accessoryView()))
        spinner->stopAnimating();
    cell->textLabel()->setText(kit::localized("more_value"));
    cell->textLabel()->setTextAlignment(kit::ui::TextAlignment::Center);
    cell->textLabel()->setTextColor(kit::ui::Color::black());
    cell->setUserInteractionEnabled(true);
    // Remembered so that loadMoreStarted() can change the row in place without a reload.
    m_moreCell = cell;
    return cell;
}

void SearchViewController::loadMoreStarted()
{
    if (!m_moreCell)
        return;
    if (auto spinner = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(m_moreCell->accessoryView()))
        spinner->startAnimating();
    // Keeps a second tap from asking for another page while this one is loading.
    m_moreCell->setUserInteractionEnabled(false);
    m_moreCell->textLabel()->setText(kit::localized("connect_loading"));
    m_moreCell->textLabel()->setTextColor(kit::ui::Color::grayColor());
}

} // namespace zelmora
