#pragma once

// The square tab's hub in the ordinary client: the auto-turning banner (the face page and the
// photo broadcasts) above a grid of eight feature tiles, two per row. Every size of the grid is
// laid out for a 320-point screen and multiplied by `scale` (screen width / 320). A tile pushes its
// screen by class name through the screen registry, hiding the tab bar where its entry says so;
// while a pushed screen is on the hub's navigation (also during its push animation) tiles do nothing.
// While a feature or another tab covers it, the hub keeps none of its pictures.

#include "Common/JumpCodes.h"
#include "Parent/ATViewController.h"
#include "Square/CircleScrollViewDelegate.h"

#include "kit/foundation/Value.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class CategoryButton;
class CircleScrollView;

class SquareFreeViewController final : public ATViewController,
                                       public CircleScrollViewDelegate,
                                       public kit::ui::TableViewDataSource,
                                       public kit::ui::TableViewDelegate {
public:
    static constexpr int32_t kSquareAdTag = JumpCode::SquareTab;
    static constexpr double kBannerHeight = 97;
    static constexpr double kRowHeight = 109;
    static constexpr double kTileWidth = 141;
    static constexpr double kTileHeight = 96;
    static constexpr double kTileTop = 10;
    static constexpr int kTileTag = 100;
    static constexpr int kBadgeTag = 10;
    static constexpr const char* kFacePageLabel = "广场点击外貌协会";

    static std::shared_ptr<SquareFreeViewController> create();
    SquareFreeViewController();
    ~SquareFreeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The feature entries: "class", "title", "image", "hidesBottomBarWhenPushed" and, on the
    // tiles with the new badge, "ShowNew".
    static kit::Value getDataSource();

    int numberOfSectionsInTableView(kit::ui::TableView& tableView) override;
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;

    void cellBtnDown(CategoryButton& tile);
    void circleScrollViewSelectedAtIndex(int page) override;

private:
    std::shared_ptr<kit::ui::TableViewCell> newGridRow(const char* reuseIdentifier);
    void fillTile(CategoryButton& tile, size_t entry, kit::ui::IndexPath indexPath);
    size_t entryCount() const { return m_controllersArray.size(); }
    // Pushes `screen` by name; a name not in this build pushes nothing.
    void pushFeature(const std::string& screen, bool hidesBottomBar);
    // The hub's pictures (backdrop, banner, tiles: megabytes) are kept only while it shows.
    void showPictures(bool shown);

    std::shared_ptr<CircleScrollView> m_circleScrollView;
    std::shared_ptr<kit::ui::TableView> m_squareTable;
    kit::Value m_controllersArray;
    double m_scale = 1;
};

} // namespace zelmora
