#pragma once

// The rows of the star list's search results: one section of names in white bold type, a choice
// handed to the list screen.

#include "kit/ui/TableView.h"

#include "kit/foundation/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class StarSearchController final : public kit::Object,
                                   public kit::ui::TableViewDataSource,
                                   public kit::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 40;

    // `container` gets the chosen row (the list screen's searchTableView:didSelectRowAtIndexPath:).
    explicit StarSearchController(std::function<void(kit::ui::TableView&, kit::ui::IndexPath)> container)
        : m_container(std::move(container))
    {
    }

    const std::vector<std::string>& dataSource() const { return m_dataSource; }
    void setDataSource(std::vector<std::string> names) { m_dataSource = std::move(names); }

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return int(m_dataSource.size()); }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

private:
    std::vector<std::string> m_dataSource;
    std::function<void(kit::ui::TableView&, kit::ui::IndexPath)> m_container;
};

} // namespace zelmora
