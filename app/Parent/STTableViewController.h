#pragma once

// The table twin of the base screen, for grouped table screens: its own request queue, the tip box
// with its close timer, page statistics and the screen code. Unlike ATViewController it closes its
// tip box only while its queue is empty, so a notice shown while a request still runs stays up
// until a later close finds the queue empty; cancelAllActions() empties the queue first and so
// always closes. The screen is its table's data source and delegate; the defaults show nothing.

#include "Common/TipType.h"
#include "Connect/THttpAsyncActionDelegate.h"

#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class HttpAsyncActionQueue;
class TimerManager;
class WaitingAlertViewController;

class STTableViewController : public kit::ui::ViewController,
                              public kit::ui::TableViewDataSource,
                              public kit::ui::TableViewDelegate,
                              public THttpAsyncActionDelegate {
public:
    static constexpr int32_t kDefaultAdTag = 10000;
    static constexpr double kAlertCloseTime = 2.0;

    static std::shared_ptr<STTableViewController> create(kit::ui::TableViewStyle style);
    explicit STTableViewController(kit::ui::TableViewStyle style);
    ~STTableViewController() override;

    std::shared_ptr<kit::ui::TableView> tableView();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    virtual void showWaitingAlertView(const std::optional<std::string>& text, TipType type, double withCloseTime);
    void showFailedAlert(const std::optional<std::string>& text);
    void showSucessAlert(const std::optional<std::string>& text);
    void showWaitingView(const std::optional<std::string>& text);
    virtual void closeWaitingAlertView();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    virtual void cancelAllActions();
    std::weak_ptr<THttpAsyncActionDelegate> actionDelegate();

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 0; }
    int numberOfRowsInSection(kit::ui::TableView&, int) override { return 0; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;

    const std::shared_ptr<HttpAsyncActionQueue>& actionQueue() const { return m_actionQueue; }
    void setAdTag(int32_t tag) { m_adTag = tag; }

private:
    bool queueIsEmpty() const;

    kit::ui::TableViewStyle m_style;
    std::shared_ptr<WaitingAlertViewController> m_tipViewCtr;
    std::shared_ptr<HttpAsyncActionQueue> m_actionQueue;
    int32_t m_adTag = kDefaultAdTag;
    std::shared_ptr<TimerManager> m_timerManager;
};

} // namespace zelmora
