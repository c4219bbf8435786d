/*
 * Requests the week's list once, when the view has loaded, and shows it as a table with a
 * placeholder laid over it. The success handler parses the reply and either puts up a notice or
 * appends the members to m_entriesList, after which freshViewWithConnectError chooses between rows
 * and placeholder. A failure goes straight to that same choice. Portraits run apart from this
 * through m_avatars, which is called as rows are laid out, when scrolling comes to rest and when a
 * picture arrives.
 */
#include "Fate/WeekFindController.h"

#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Fate/FindFateRequests.h"
#include "Fate/HurtView.h"
#include "Handoff/MemberScreens.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr const char* kWeekFindCellIdentifier = "weekFindUserInfoCell";
constexpr int kRowStyle = 11;

} // namespace

std::shared_ptr<WeekFindController> WeekFindController::create()
{
    return std::make_shared<WeekFindController>();
}

WeekFindController::WeekFindController()
{
    setTitle(kit::localized("more_findfate_week"));
}

WeekFindController::~WeekFindController()
{
    // Requests and portrait downloads are both stopped here, so that neither is left running for a
    // screen that is gone.
    if (actionQueue())
        actionQueue()->stopAllActions();
    m_avatars.cancelImageDownloadActions();
}

void WeekFindController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_weekFateTable = TableView::create(view()->bounds(), TableViewStyle::Plain);
    m_weekFateTable->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_weekFateTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_weekFateTable->setDataSource(sharedSelf<WeekFindController>());
    m_weekFateTable->setDelegate(sharedSelf<WeekFindController>());
    view()->addSubview(m_weekFateTable);

    // Added after the table, so it lies on top of it. It stays visible with the coffee picture
    // until a reply hides it or changes its text and picture.
    m_noContentView = EmptyContentView::initWithFrame(view()->bounds());
    m_noContentView->image()->setImage(Image::imageNamed("coffee.png"));
    // The floor drops the fraction before the comparison: 993.5 becomes 993 and leaves the frame
    // alone, while 994 moves it down by 66 points.
    if (std::floor(foundationVersionNumber()) > 993) {
        auto frame = m_noContentView->frame();
        frame.origin.y += 66;
        m_noContentView->setFrame(frame);
    }
    view()->addSubview(m_noContentView);
    getWeekFate();
}

void WeekFindController::getWeekFate()
{
    showWaitingView(std::nullopt);
    (void)actionQueue()->addTAction(FindFateRequests::listFate(FindFateRequester::current()).action(actionDelegate()));
}

void WeekFindController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    // The base handler runs first for every catalog; replies to other requests end here and leave
    // the list untouched.
    if (catalog != FindFateRequests::CATALOG_WEEK)
        return;
    closeWaitingAlertView();
    getWeekFateReturn(value);
}

void WeekFindController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err);
    if (catalog != FindFateRequests::CATALOG_WEEK)
        return;
    freshViewWithConnectError(true); // The base has shown the failure text.
}

// NONE_THIS_WEEK gets its own notice and skips the list. Any other retcode with no members ends in
// the placeholder instead, because m_entriesList is then still empty.
void WeekFindController::getWeekFateReturn(const kit::Value& value)
{
    auto reply = WeekFateReply::read(value);
    if (reply.retcode == WeekFateReply::NONE_THIS_WEEK)
        return showNoFateNotice();
    // Members are appended, not replaced, so a second getWeekFate would add its reply after the
    // rows already held.
    m_entriesList.insert(m_entriesList.end(), reply.members.begin(), reply.members.end());
    freshViewWithConnectError(false);
}

void WeekFindController::showNoFateNotice()
{
    const double width = view()->bounds().width();
    auto frame = HurtView::frameInViewOfWidth(width);
    // Half of the leftover space goes on each side: a frame of 240 by 160 in a view of 320 by 480
    // starts at (40, 160).
    frame.origin = { (width - frame.width()) / 2, (view()->bounds().height() - frame.height()) / 2 };
    auto hurtView = HurtView::initWithFrame(frame, kit::localized("more_findfate_null"));
    view()->addSubview(hurtView);
    // Hidden so that the placeholder does not show together with the notice.
    m_noContentView->setHidden(true);
}

void WeekFindController::freshViewWithConnectError(bool connectError)
{
    // Rows win over the error flag: a failure that arrives while members are held keeps them on
    // screen. The placeholder and its two texts apply only to an empty list.
    if (!m_entriesList.empty()) {
        m_noContentView->setHidden(true);
        m_weekFateTable->reloadData();
        return;
    }
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "more_findfate_null"));
    m_noContentView->image()->setImage(Image::imageNamed(connectError ? "no_connect.png" : "search_no_result.png"));
    m_noContentView->setHidden(false);
}

void WeekFindController::cancelAllActions()
{
    ATViewController::cancelAllActions();
    m_avatars.cancelImageDownloadActions();
}

// Rows

int WeekFindController::numberOfRowsInSection(TableView&, int)
{
    return int(m_entriesList.size());
}

double WeekFindController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> WeekFindController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(kWeekFindCellIdentifier);
    // The type and layout are set once for a new cell; a reused one keeps them and only takes
    // another member.
    if (!cell) {
        cell = UserInfoCell::create(TableViewCellStyle::Default, kWeekFindCellIdentifier);
        cell->setType(kRowStyle);
        cell->createLayout();
    }
    // at() throws std::out_of_range for a row beyond the list, so the table must be reloaded
    // whenever the list changes length.
    const auto& member = m_entriesList.at(size_t(indexPath.row));
    cell->setUserInfo(member);
    m_avatars.rowLaidOut(tableView, member, indexPath, downloadDelegate());
    return cell;
}

void WeekFindController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= 0 && size_t(indexPath.row) < m_entriesList.size())
        pushRegisteredScreen(MemberScreens::profile(m_entriesList[size_t(indexPath.row)], uint32_t(kDefaultAdTag)));
}

void WeekFindController::scrollViewDidEndDragging(ScrollView&, bool willDecelerate)
{
    // A drag that goes on gliding is left to scrollViewDidEndDecelerating, so one swipe causes one
    // loading pass, made for the rows where it stops.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void WeekFindController::scrollViewDidEndDecelerating(ScrollView&)
{
    loadImagesForOnscreenRows();
}

void WeekFindController::loadImagesForOnscreenRows()
{
    m_avatars.loadImagesForOnscreenRows(*m_weekFateTable, m_entriesList, downloadDelegate());
}

void WeekFindController::appImageDidLoad(IndexPath indexPath)
{
    m_avatars.appImageDidLoad(*m_weekFateTable, indexPath);
}

// Weak, so a download under way does not keep the screen alive.
std::weak_ptr<IconDownloaderDelegate> WeekFindController::downloadDelegate()
{
    return std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<WeekFindController>());
}

} // namespace zelmora
