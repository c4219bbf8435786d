#pragma once

// What a navigation bar shows for one screen: the title or a title view, left and right items, the
// item the next screen's back button copies, and whether the back button is hidden.

#include "kit/foundation/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class BarButtonItem;
class View;

class NavigationItem : public Object {
public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    static std::shared_ptr<NavigationItem> create(std::string title = {});

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view);
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(std::string prompt);

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return m_left.empty() ? nullptr : m_left.front(); }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const Items& leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(Items items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return m_right.empty() ? nullptr : m_right.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const Items& rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(Items items, bool animated = false);
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);
    bool leftItemsSupplementBackButton() const { return m_leftItemsSupplementBackButton; }
    void setLeftItemsSupplementBackButton(bool supplements);

    // The bar that shows the item, told to lay out again when the item changes.
    void setOwner(std::weak_ptr<View> owner);

private:
    void changed();

    std::string m_title;
    std::string m_prompt;
    std::shared_ptr<View> m_titleView;
    Items m_left;
    Items m_right;
    std::shared_ptr<BarButtonItem> m_back;
    std::weak_ptr<View> m_owner;
    bool m_hidesBackButton = false;
    bool m_leftItemsSupplementBackButton = false;
};

} // namespace kit::ui
