/*
 * Keeps the one shared menu's state and runs the action of the item chosen by title; nothing is
 * drawn here.
 */
#include "kit/ui/MenuController.h"

namespace kit::ui {

MenuController& MenuController::sharedMenuController()
{
    static MenuController shared;
    return shared;
}

void MenuController::reset()
{
    // Assigns over the single instance, so references already held to it stay valid.
    sharedMenuController() = MenuController();
}

void MenuController::setTargetRect(Rect rect, std::weak_ptr<View> inView)
{
    m_targetRect = rect;
    m_targetView = std::move(inView);
}

void MenuController::setMenuVisible(bool visible, bool)
{
    m_visible = visible;
}

std::vector<std::string> MenuController::titles() const
{
    std::vector<std::string> titles;
    for (const auto& item : m_items)
        titles.push_back(item.title);
    return titles;
}

bool MenuController::perform(const std::string& title)
{
    if (!m_visible)
        return false;
    for (const auto& item : m_items) {
        if (item.title != title)
            continue;
        auto action = item.action; // The action may replace the items.
        // Hidden before the action runs, so an action that shows the menu again leaves it up.
        m_visible = false;
        if (action)
            action();
        return true;
    }
    return false;
}

} // namespace kit::ui
