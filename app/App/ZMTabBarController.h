#pragma once

// The main tab bar of systems before version 7: the platform's tab bar with an item view of our own
// (image and title label) laid into the button of each tab, showing the selected image and title
// colour for the selected tab.

#include "kit/ui/TabBarController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class View;
}

namespace zelmora {

class ZMTabBarController : public kit::ui::TabBarController {
    struct Private {
        explicit Private() = default;
    };

public:
    using Names = std::vector<std::string>;

    // Null when the four lists differ in length or hold fewer than 1 or more than 5 entries.
    static std::shared_ptr<ZMTabBarController> initWithViewControllers(
        std::vector<std::shared_ptr<kit::ui::ViewController>> viewControllers, Names tabBarImagesArray,
        Names tabBarImagesSelectArray, Names tabBarTitlesArray);
    ZMTabBarController(Private, Names images, Names selectedImages, Names titles);

    // Selects the tab and redraws the item views.
    void setSelectedIndex(unsigned index);
    void customizeTabBarItems();
    // Lays each item view into the button of its tab below `view` (the tab bar).
    void allview(kit::ui::View& view, int indent);
    void tabBarControllerDidSelectViewController(kit::ui::ViewController& controller);

    void setZmselectedIndex(int index) { m_zmselectedIndex = index; }

    static int itemWidthForCount(size_t count);

private:
    // The item whose system button this view is, judged by its x origin; -1 for none.
    int itemOfButton(const kit::ui::View& view) const;
    void showItem(int item, kit::ui::View& button);

    Names m_tabBarImagesArray;
    Names m_tabBarImagesSelectArray;
    Names m_tabBarTitlesArray;
    std::vector<std::shared_ptr<kit::ui::View>> m_tabBarItemViewsArray;
    int m_tabItemsCount = 0;
    int m_itemWidth = 0;
    int m_zmselectedIndex = 0;
};

} // namespace zelmora
