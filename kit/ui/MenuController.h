#pragma once

// The shared edit menu: the items a screen puts up over a rectangle of a view ("Delete", "Copy",
// ...), shown until an item is chosen or the menu is hidden. Headless: tests and the console choose
// an item with perform(); the item's action runs, then the menu hides. Main thread only.

#include "kit/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class View;

struct MenuItem {
    std::string title;
    std::function<void()> action;
};

class MenuController {
public:
    static MenuController& sharedMenuController();
    // Hidden, without items (tests).
    static void reset();

    void setMenuItems(std::vector<MenuItem> items) { m_items = std::move(items); }
    const std::vector<MenuItem>& menuItems() const { return m_items; }
    void setTargetRect(Rect rect, std::weak_ptr<View> inView);
    Rect targetRect() const { return m_targetRect; }
    std::shared_ptr<View> targetView() const { return m_targetView.lock(); }
    void setMenuVisible(bool visible, bool animated);
    bool isMenuVisible() const { return m_visible; }
    std::vector<std::string> titles() const;

    // Chooses the shown item with this title; false when the menu is hidden or has no such item.
    bool perform(const std::string& title);

private:
    std::vector<MenuItem> m_items;
    Rect m_targetRect;
    std::weak_ptr<View> m_targetView;
    bool m_visible = false;
};

} // namespace kit::ui
