/*
 * Gives a table screen a tip box, a request queue and page statistics. The table itself is the
 * screen's view, and the tip box is laid on it once loaded. Callers show a tip through one of the
 * wrappers around showWaitingAlertView(); a notice arms the timer that later calls
 * closeWaitingAlertView(), while a spinner waits for an explicit close. Request results come back
 * through the delegate methods, which take the finished action off the queue, and the queue's
 * state decides whether a close takes effect.
 */
#include "Parent/STTableViewController.h"

#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Modal/TimerManager.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

std::shared_ptr<STTableViewController> STTableViewController::create(kit::ui::TableViewStyle style)
{
    return std::make_shared<STTableViewController>(style);
}

STTableViewController::STTableViewController(kit::ui::TableViewStyle style)
    : m_style(style)
    , m_actionQueue(std::make_shared<HttpAsyncActionQueue>())
    , m_timerManager(TimerManager::create())
{
}

STTableViewController::~STTableViewController()
{
    // The timer was given a method of this screen to call, so it is stopped before the screen
    // goes.
    m_timerManager->stopTimer();
}

std::shared_ptr<kit::ui::TableView> STTableViewController::tableView()
{
    // The unchecked cast holds because loadView() sets a table as the view; a subclass that
    // overrides loadView() must set one too.
    return std::static_pointer_cast<kit::ui::TableView>(view());
}

void STTableViewController::loadView()
{
    auto table = kit::ui::TableView::create(kit::ui::Screen::mainScreen().applicationFrame(), m_style);
    table->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    table->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<STTableViewController>()));
    table->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<STTableViewController>()));
    setView(table);
}

void STTableViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_tipViewCtr = WaitingAlertViewController::create();
    auto tipView = m_tipViewCtr->view();
    tipView->setHidden(true);
    view()->addSubview(tipView);
}

void STTableViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // viewDidDisappear() ends the page under the title read at that time, so the title should not
    // change in between or the two calls will name different pages.
    kit::services::UsageStatistics::shared().beginLogPageView(title());
}

void STTableViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    kit::services::UsageStatistics::shared().endLogPageView(title());
}

void STTableViewController::showWaitingAlertView(const std::optional<std::string>& text, TipType type,
    double withCloseTime)
{
    // Called for its effect: it loads the view if needed, and viewDidLoad() creates m_tipViewCtr,
    // which the next line uses.
    view();
    m_tipViewCtr->setMsgInfo(text, type);
    m_tipViewCtr->view()->setHidden(false);
    // A time of 0, as showWaitingView() passes, starts no timer.
    if (withCloseTime > 0) {
        m_timerManager->startTimerWithTimeInterval(withCloseTime, sharedSelf<STTableViewController>(),
            &STTableViewController::closeWaitingAlertView, false);
    }
}

void STTableViewController::showFailedAlert(const std::optional<std::string>& text)
{
    showWaitingAlertView(text, TipType::Warning, kAlertCloseTime);
}

void STTableViewController::showSucessAlert(const std::optional<std::string>& text)
{
    showWaitingAlertView(text, TipType::OK, kAlertCloseTime);
}

void STTableViewController::showWaitingView(const std::optional<std::string>& text)
{
    bool noText = !text || text->empty();
    showWaitingAlertView(noText ? kit::localized("connect_loading") : *text, TipType::Spinner, 0);
    auto& application = kit::ui::Application::sharedApplication();
    // With actions already queued the indicator is left as it is, so a screen that wants it
    // switched on calls this before adding its request.
    if (queueIsEmpty() && !application.isNetworkActivityIndicatorVisible())
        application.setNetworkActivityIndicatorVisible(true);
}

void STTableViewController::closeWaitingAlertView()
{
    // While an action remains, the tip, the timer and the indicator are all left alone.
    if (!queueIsEmpty())
        return;
    m_timerManager->stopTimer();
    // The tip box does not exist until the view has loaded, and cancelAllActions() may be called
    // before that.
    if (m_tipViewCtr)
        m_tipViewCtr->view()->setHidden(true);
    auto& application = kit::ui::Application::sharedApplication();
    if (application.isNetworkActivityIndicatorVisible())
        application.setNetworkActivityIndicatorVisible(false);
}

void STTableViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value&)
{
    // Success only clears the action; the tip box stays until a subclass closes it, which takes
    // effect only after this removal.
    m_actionQueue->removeFinishedAction(catalog);
}

void STTableViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The action is removed before the notice is shown, so that it does not itself hold the queue
    // open when the close timer fires two seconds later.
    m_actionQueue->removeFinishedAction(catalog);
    showFailedAlert(err);
}

void STTableViewController::cancelAllActions()
{
    m_actionQueue->stopAllActions();
    closeWaitingAlertView();
}

std::weak_ptr<THttpAsyncActionDelegate> STTableViewController::actionDelegate()
{
    return std::static_pointer_cast<THttpAsyncActionDelegate>(sharedSelf<STTableViewController>());
}

std::shared_ptr<kit::ui::TableViewCell> STTableViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "Cell");
    return cell;
}

bool STTableViewController::queueIsEmpty() const
{
    return m_actionQueue->dicActions().empty();
}

} // namespace zelmora
