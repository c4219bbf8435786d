#pragma once

// The square tab's hub of client id 25: a plain list read from the bundle's "square" property list
// (title, summary and picture keys per row, in file order). The screen a row opens depends only on
// the row's index; rows from the ninth on open nothing.

#include "kit/foundation/Value.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class SquareViewController final : public kit::ui::ViewController,
                                   public kit::ui::TableViewDataSource,
                                   public kit::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 93;
    static constexpr int kCellViewTag = 11;

    static std::shared_ptr<SquareViewController> create();
    SquareViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

    // Tests give the list directly; the screen reads the bundle's on load.
    void setSquareList(kit::Value list) { m_squareList = std::move(list); }

private:
    std::shared_ptr<kit::ui::TableView> m_tableView;
    kit::Value m_squareList = kit::Value::array();
};

} // namespace zelmora
