#pragma once

// A plain table screen of the find-fate family, portrait only: two sections, of one row and of two,
// whose cells come from the reuse queue under "Cell": today's search, then this week's finds and the
// recommendations, each with a line on what it is. Selecting a row does nothing.

#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace zelmora {

class SetFateViewController final : public kit::ui::ViewController,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr double kRowHeight = 60;

    static std::shared_ptr<SetFateViewController> create();
    explicit SetFateViewController(Private) { }

    void viewDidLoad() override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override { return section == 0 ? 1 : 2; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;

private:
    std::shared_ptr<kit::ui::TableView> m_tableView;
};

} // namespace zelmora
