#pragma once

// A bar of tab items, each shown as a button; tapping one selects it and tells the delegate.
// On phones the buttons share the width with 4 points between them and 2 at each end; on
// tablets they stand 110 points apart from x = 126.

#include "kit/ui/Control.h"
#include "kit/ui/NavigationBar.h"

#include <optional>

namespace kit::ui {

class Image;
class TabBar;
class TabBarItem;

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    virtual void didSelectItem(TabBar&, TabBarItem&) { }
};

// The button of one item; items are not views of their own.
class TabBarButton : public Control {
public:
    TabBarButton(std::weak_ptr<TabBarItem> item, std::weak_ptr<TabBar> bar);
    std::shared_ptr<TabBarItem> item() const { return m_item.lock(); }
    void refresh(bool selected);
    std::string accessibilityLabel() const override;
    std::vector<std::string> debugAttributes() const override;
    bool isInternalSubview(const View& view) const override;

private:
    std::weak_ptr<TabBarItem> m_item;
    std::weak_ptr<TabBar> m_bar;
};

class TabBar : public View {
public:
    static constexpr double barHeight = 49;

    static std::shared_ptr<TabBar> create(Rect frame = {});
    explicit TabBar(Rect frame = {});

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    std::shared_ptr<TabBarItem> selectedItem() const { return m_selected.lock(); }
    // Selects without telling the delegate; null clears the selection.
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    std::shared_ptr<TabBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TabBarDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(Color color) { m_tintColor = std::move(color); }
    const std::optional<Color>& selectedImageTintColor() const { return m_selectedImageTintColor; }
    void setSelectedImageTintColor(Color color) { m_selectedImageTintColor = std::move(color); }
    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(Color color) { m_barTintColor = std::move(color); }
    const std::shared_ptr<Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<Image> image) { m_backgroundImage = std::move(image); }
    const std::shared_ptr<Image>& selectionIndicatorImage() const { return m_selectionIndicatorImage; }
    void setSelectionIndicatorImage(std::shared_ptr<Image> image) { m_selectionIndicatorImage = std::move(image); }
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style) { m_barStyle = style; }

    std::shared_ptr<TabBarButton> buttonForItem(const TabBarItem& item) const;
    // A tap on an item's button.
    void userSelectedItem(const std::shared_ptr<TabBarItem>& item);

    void layoutSubviews() override;

private:
    Rect buttonFrame(size_t index) const;

    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::vector<std::shared_ptr<TabBarButton>> m_buttons;
    std::weak_ptr<TabBarItem> m_selected;
    std::weak_ptr<TabBarDelegate> m_delegate;
    std::optional<Color> m_tintColor;
    std::optional<Color> m_selectedImageTintColor;
    std::optional<Color> m_barTintColor;
    std::shared_ptr<Image> m_backgroundImage;
    std::shared_ptr<Image> m_selectionIndicatorImage;
    BarStyle m_barStyle = BarStyle::Default;
    bool m_translucent;
};

} // namespace kit::ui
