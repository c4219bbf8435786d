#pragma once

// The province and country list that the charm ranking presents (inside its own navigation
// controller) to choose the region of its ranking: the province the device is in on top, then the
// provinces by initial letter with a section index, and abroad last. A choice goes to the
// container as a province code and name, and the list dismisses itself; "cancel" dismisses it
// without one. The sections are computed once, when the list is made.

#include "Handoff/CountryList.h"

#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class CountryDataParse;

class CharmCountryListViewController final : public kit::ui::ViewController,
                                             public CountryList,
                                             public kit::ui::TableViewDataSource,
                                             public kit::ui::TableViewDelegate {
public:
    static std::shared_ptr<CharmCountryListViewController> create();
    explicit CharmCountryListViewController(std::shared_ptr<CountryDataParse> countryParse);

    void setContainer(std::weak_ptr<CountryListContainer> container) override { m_container = std::move(container); }

    void viewDidLoad() override;
    void disMissController();

    int numberOfSectionsInTableView(kit::ui::TableView&) override;
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    std::string titleForHeaderInSection(kit::ui::TableView&, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(kit::ui::TableView&) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

private:
    static constexpr double kRowHeight = 44;
    static constexpr double kRowFontSize = 14;

    const std::string* nameAt(kit::ui::IndexPath indexPath) const;

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<CountryDataParse> m_countryParse;
    std::weak_ptr<CountryListContainer> m_container;
};

} // namespace zelmora
