#pragma once

// A screen that lends its one table to switch pages (PersonalSwitchController): the me page, and
// any plain screen that shows a single page on its own. The pull-to-refresh hooks are the me page's;
// a screen without pull-to-refresh keeps them empty.

#include "Parent/ATViewController.h"

#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class PersonalSwitchController;

class PersonalSwitchHost : public ATViewController {
public:
    virtual std::shared_ptr<kit::ui::TableView> tableView() const = 0;

    // The table scrolled, and a drag of it ended.
    virtual void updateImg() { }
    virtual void personalTableDidEndDragging() { }
    // The refresh a page was asked for has its answer (`page` is the page that asked).
    virtual void endRefreshData(PersonalSwitchController&) { }
    // The page shown, from 1 (photos); 0 where the screen has no switch bar.
    virtual int tableStyle() const { return 0; }
};

} // namespace zelmora
