/*
 * Loads a member's trust scores and shows them as a table header, with rows of improvable scores
 * on the signed-in member's own page. viewDidLoad builds the table and the empty-content view
 * before it sends the request, since every outcome updates both. A good reply goes to
 * getTrustReturn, which installs the header and fills m_entries, the list behind the rows. A
 * failed request or a refused reply ends in freshViewWithConnectError, which picks the message to
 * show. The user has to be set before the view loads, because the title and the request are made
 * only there.
 */
#include "Profile/TrustViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Handoff/AppDelegateServices.h"
#include "Modal/UserInfo.h"
#include "Profile/TrustHeaderView.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

using kit::ui::Color;

constexpr double kTipDrop = 64; // Under the bars.
constexpr double kRowFontSize = 14;

} // namespace

std::shared_ptr<TrustViewController> TrustViewController::init()
{
    return std::make_shared<TrustViewController>(Private {});
}

TrustViewController::TrustViewController(Private)
{
    setAdTag(kScreenCode);
}

TrustViewController::~TrustViewController()
{
    // The replies are handled by this page, so its pending actions stop with it.
    actionQueue()->stopAllActions();
}

bool TrustViewController::isOwnPage() const
{
    // A uid of 0 counts as nobody signed in. Without that test, a user whose uid is also 0 would
    // pass for the page's owner.
    auto uid = ShareData::sharedInstance().currentUid();
    return m_theUser && uid != 0 && m_theUser->uid == uid;
}

int TrustViewController::jumpCodeFor(const std::string& entry)
{
    if (entry == "reply" || entry == "read")
        return 102;
    if (entry == "certify")
        return 414;
    if (entry == "complete")
        return 405;
    // Any other name ends up here, so a new kind of entry still leads somewhere until it gets its
    // own case.
    return 602;
}

void TrustViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // From here on the code reads m_theUser without a null check, so a page opened without a user
    // gets a blank one.
    if (!m_theUser)
        m_theUser = std::make_shared<UserInfo>();
    // A member opened by number alone has no nickname yet: the title names no one rather than end
    // in a dangling "of".
    if (isOwnPage())
        setTitle(kit::localized("trust_title_me"));
    else if (m_theUser->nickName.empty())
        setTitle(kit::localized("trust_header"));
    else
        setTitle(kit::format(kit::localized("trust_title").c_str(), m_theUser->nickName));
    createTrustTable();
    // Added after the table so that it lies on top of it. It carries the coffee image until an
    // outcome hides it or replaces the image.
    createEmptyContentView();
    getTrust();
}

void TrustViewController::createTrustTable()
{
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<TrustViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<TrustViewController>()));
    view()->addSubview(m_tableView);
}

void TrustViewController::createEmptyContentView()
{
    auto frame = view()->bounds();
    frame.origin.y += kTipDrop;
    m_noContentView = EmptyContentView::initWithFrame(frame);
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("coffee"));
    view()->addSubview(m_noContentView);
}

void TrustViewController::getTrust()
{
    showWaitingView(std::nullopt);
    auto request = ProfileRequests::getTrust(ProfileRequester::current(), m_theUser->uid);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void TrustViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    if (catalog == ProfileRequests::CATALOG_TRUST)
        getTrustReturn(TrustReply::read(value));
}

void TrustViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The base handler is not called here, so the action is removed and the waiting view closed by
    // hand. Both happen before the catalog test and so apply to any failed request.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog != ProfileRequests::CATALOG_TRUST)
        return;
    showFailedAlert(err);
    freshViewWithConnectError(true);
}

void TrustViewController::getTrustReturn(const TrustReply& reply)
{
    // The service answered but refused, so the message speaks of the scores and not of the
    // connection.
    if (!reply.succeeded()) {
        showFailedAlert(kit::localized("get_trust_err"));
        return freshViewWithConnectError(false);
    }
    m_tableView->setTableHeaderView(
        TrustHeaderView::initWithFrame({ 0, 0, m_tableView->bounds().width(), TrustHeaderView::kHeight }, reply.score,
            reply.beat, reply.trustAry));
    // On another member's page the list stays empty, and the table shows the header alone.
    m_entries = isOwnPage() ? reply.improvableEntries() : std::vector<TrustReply::Entry> {};
    // Hidden even when there are no rows, because the header is content in itself.
    m_noContentView->setHidden(true);
    m_tableView->reloadData();
}

void TrustViewController::freshViewWithConnectError(bool connectError)
{
    m_tableView->reloadData();
    // Rows from an earlier good reply stay in view rather than being covered by the error.
    if (!m_entries.empty()) {
        m_noContentView->setHidden(true);
        return;
    }
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "get_trust_err"));
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed(connectError ? "no_connect" : "search_no_result"));
    m_noContentView->setHidden(false);
}

int TrustViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    return int(m_entries.size());
}

std::shared_ptr<kit::ui::TableViewCell> TrustViewController::cellForRowAtIndexPath(kit::ui::TableView& table,
    kit::ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier("TrustRow");
    // Fonts, colours and the arrow are the same for every row, so they are set once; the texts and
    // the image are set on each call because cells are reused.
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Value1, "TrustRow");
        cell->textLabel()->setFont(kit::ui::Font::systemFont(kRowFontSize));
        cell->textLabel()->setTextColor(Color::rgb255(85, 85, 85));
        cell->detailTextLabel()->setFont(kit::ui::Font::systemFont(kRowFontSize));
        cell->detailTextLabel()->setTextColor(Color::rgb255(230, 26, 87));
        cell->setAccessoryType(kit::ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    const auto& entry = m_entries.at(size_t(indexPath.row));
    // The entry's name forms all the keys: "reply" gives trust_reply for the label and the image,
    // and trust_reply_go for the hint. The value is printed without decimals, so 66.7 shows as
    // 67%.
    cell->textLabel()->setText(kit::format("%@ %.f%%", kit::localized("trust_" + entry.name), entry.value));
    cell->imageView()->setImage(kit::ui::Image::imageNamed("trust_" + entry.name));
    cell->detailTextLabel()->setText(kit::localized(kit::format("trust_%@_go", entry.name)));
    return cell;
}

void TrustViewController::didSelectRowAtIndexPath(kit::ui::TableView& table, kit::ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    // The cast turns a negative row into a huge number, so this one test rejects both ends of the
    // range.
    if (size_t(indexPath.row) >= m_entries.size())
        return;
    // With no current services object the tap only deselects the row.
    if (auto frame = AppDelegateServices::current())
        frame->gotoView(jumpCodeFor(m_entries[size_t(indexPath.row)].name), std::nullopt);
}

} // namespace zelmora
