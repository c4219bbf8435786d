#pragma once

// The star-face filter: one section of similarity choices and one of age ranges, row 0 of each
// ("unlimited") chosen when the screen opens. Tapping the chosen row again goes back to row 0;
// "sure" hands the two chosen rows to the handler and goes back.

#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class StarFaceFilterViewContoller final : public kit::ui::ViewController,
                                          public kit::ui::TableViewDataSource,
                                          public kit::ui::TableViewDelegate {
public:
    static constexpr int kSimilaritySection = 0;
    static constexpr int kAgeSection = 1;

    static std::shared_ptr<StarFaceFilterViewContoller> create();
    StarFaceFilterViewContoller();

    void viewDidLoad() override;

    // Called with (similarity row, age row).
    void setFilterStarHandler(std::function<void(int, int)> handler) { m_filterStarHandler = std::move(handler); }
    void filter();

    // The texts of a section's rows; row index = value sent.
    static std::vector<std::string> rowTexts(int section);
    int chosenRow(int section) const { return m_chosen[size_t(section)]; }

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return 50; }
    double heightForHeaderInSection(kit::ui::TableView&, int) override { return 29; }
    std::shared_ptr<kit::ui::View> viewForHeaderInSection(kit::ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

private:
    std::function<void(int, int)> m_filterStarHandler;
    std::array<int, 2> m_chosen { 0, 0 };
    std::shared_ptr<kit::ui::TableView> m_tableView;
};

} // namespace zelmora
