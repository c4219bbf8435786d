/*
 * The screen answers its own table's questions, and the zero section count it gives is what keeps
 * the table empty.
 */
#pragma once

// The constellation screen: a titled, empty grouped table on the home background.

#include "Parent/ATViewController.h"

#include "kit/ui/TableView.h"

#include <memory>

namespace zelmora {

class ConstellationViewController final : public ATViewController,
                                          public kit::ui::TableViewDataSource,
                                          public kit::ui::TableViewDelegate {
public:
    static std::shared_ptr<ConstellationViewController> create();

    void viewDidLoad() override;

    // Without sections the table has no index path to ask a cell for; raising this count also
    // needs real cells in place of the null below.
    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 0; }
    int numberOfRowsInSection(kit::ui::TableView&, int) override { return 0; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override
    {
        return nullptr;
    }

private:
    std::shared_ptr<kit::ui::TableView> m_tableView;
};

} // namespace zelmora
