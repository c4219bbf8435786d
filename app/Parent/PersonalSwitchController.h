#pragma once

// One page of the me page, or of a screen that shows that page alone: while active it is its
// host's table's delegate and data source. The host switches pages with stopWork() on every page
// and startWork() on the one shown; a page sets the separators it wants and reloads the table
// there. Scroll events go back to the host, which stretches its background and runs the
// pull-to-refresh. The host is held weakly: pages belong to it. The table holds its delegate and
// data source weakly too, so a page that goes away leaves the table without them.

#include "kit/foundation/Object.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class PersonalSwitchHost;

class PersonalSwitchController : public kit::Object,
                                 public kit::ui::TableViewDataSource,
                                 public kit::ui::TableViewDelegate {
public:
    explicit PersonalSwitchController(std::weak_ptr<PersonalSwitchHost> personalViewController);
    ~PersonalSwitchController() override = default;

    virtual void startWork();
    virtual void stopWork();
    virtual void startRefreshData() { }
    virtual void personalViewWillAppear() { }
    // First work once the host's view exists.
    virtual void personViewDidLoad() { }
    // A purchase made from the host ended.
    virtual void purchaseingSucess() { }
    virtual void purchaseingFail() { }

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return 0; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override;
    void scrollViewDidScroll(kit::ui::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate) override;

    std::shared_ptr<PersonalSwitchHost> personalViewController() const { return m_personalViewController.lock(); }
    bool haveStarted() const { return m_haveStarted; }
    void setHaveStarted(bool started) { m_haveStarted = started; }
    bool isRefreshing() const { return m_isRefreshing; }
    void setIsRefreshing(bool refreshing) { m_isRefreshing = refreshing; }

protected:
    // The host's table, or nothing once the host has gone.
    std::shared_ptr<kit::ui::TableView> table() const;

private:
    std::weak_ptr<PersonalSwitchHost> m_personalViewController;
    bool m_haveStarted = false;
    bool m_isRefreshing = false;
};

} // namespace zelmora
