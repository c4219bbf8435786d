#pragma once

// The five tabs of the main screen and the look of their bars:
//
//   tab 0 match home   (jump code 0)     tab 3 square        (jump code 5)
//   tab 1 messages     (jump code 1)     tab 4 own page      (jump code 4)
//   tab 2 search       (jump code 2, the only tab open to visitors)
//
// "Version 7 and later" is told by the platform's Foundation version number above 993.

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
class NavigationController;
class TabBar;
class TabBarItem;
class View;
}

namespace zelmora {

struct TabSpec {
    const char* titleKey;
    const char* image;            // Version 7 and later.
    const char* selectedImage;
    const char* oldImage;         // Before version 7.
    const char* oldSelectedImage;
    const char* padImage;         // Before version 7 on a tablet.
    bool barHidden;
};

class MainTabs {
public:
    static constexpr size_t count = 5;
    static const std::array<TabSpec, count>& tabs();

    // The root screen of a tab; the square depends on the client id.
    static std::string rootScreen(size_t tab, uint32_t clientID);
    static std::vector<std::string> localizedTitles();
    // The unselected images before version 7 (the tablet variants on a tablet) and the selected ones.
    static std::vector<std::string> oldImages();
    static std::vector<std::string> oldSelectedImages();

    // The tab 1 badge of unread mail plus chat: "99+" from 100 on, none for 0.
    static std::string badgeText(long count);

    static bool isVersion7OrLater();
    static bool isPad();

    // A tab item with the images drawn in their own colours (version 7 and later).
    static std::shared_ptr<kit::ui::TabBarItem> makeItem(size_t tab);
    // The bar colours of a navigation controller for the system version.
    static void applyBarColours(kit::ui::NavigationController& navigation);
    // Before version 7, the backgrounds of every bar button and back button.
    static void applyOldBarButtonAppearance();
    // Before version 7 a bar draws "nav_bg" 2 points taller than itself, so the picture's last
    // rows fall below its edge: that drawing, as large as a bar.
    static std::shared_ptr<kit::ui::Image> oldBarBackground();
    // The tab bar's background and selected title colour (version 7 and later).
    static void applyTabBarAppearance(kit::ui::TabBar& bar, const std::vector<std::shared_ptr<kit::ui::TabBarItem>>& items);

    // The custom bars before version 7 tag the views inside an item view by these plus the item's index.
    static constexpr int kOldItemImageTag = 100;
    static constexpr int kOldItemLabelTag = 200;
    // A custom item view before version 7: transparent, letting touches through, with an image view
    // over its bounds (showing `image` when there is one) and the title label.
    static std::shared_ptr<kit::ui::View> makeOldItemView(int index, const std::string& title,
        std::shared_ptr<kit::ui::Image> image, kit::ui::Rect frame);
    // On a tablet, the custom bar's background "tabBarBg_pad" over its bounds at subview position 1.
    static void addPadBackground(kit::ui::View& bar);
    static kit::ui::Color oldTitleColor() { return kit::ui::Color::rgb255(110, 110, 110); }
    static kit::ui::Color oldSelectedTitleColor() { return kit::ui::Color::rgb255(223, 199, 206); }
};

} // namespace zelmora
