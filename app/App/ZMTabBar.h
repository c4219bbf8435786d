#pragma once

// The welcome page's tab bar before version 7: plain platform items with an image and a title
// view of our own over each (no selected images).

#include "kit/ui/TabBar.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class ZMTabBar : public kit::ui::TabBar {
    struct Private {
        explicit Private() = default;
    };

public:
    using Names = std::vector<std::string>;

    static std::shared_ptr<ZMTabBar> create(kit::ui::Rect frame);
    ZMTabBar(Private, kit::ui::Rect frame);

    void setItemsWithTabBarImagesArray(Names tabBarImagesArray, Names tabBarTitlesArray);
    void customizeTabBarItems();

private:
    Names m_tabBarImagesArray;
    Names m_tabBarTitlesArray;
    std::vector<std::shared_ptr<kit::ui::View>> m_itemViews;
    int m_tabItemsCount = 0;
};

} // namespace zelmora
