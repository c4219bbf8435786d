#pragma once

// A bar of items at the bottom of a screen: buttons and custom views from the left, fixed spaces
// of their width, and flexible spaces sharing what width is left.

#include "kit/ui/BarItemViews.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/View.h"

#include <optional>

namespace kit::ui {

class BarButtonItem;
class Image;

class Toolbar : public View {
public:
    static constexpr double barHeight = 44;

    static std::shared_ptr<Toolbar> create(Rect frame = {});
    explicit Toolbar(Rect frame = {});

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style) { m_barStyle = style; }
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(Color color) { m_tintColor = std::move(color); }
    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(Color color) { m_barTintColor = std::move(color); }
    const std::shared_ptr<Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<Image> image) { m_backgroundImage = std::move(image); }
    // The view shown for an item, if it is shown.
    std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<BarButtonItem>> m_items;
    std::vector<std::shared_ptr<View>> m_placed;
    BarItemViews m_itemViews;
    std::optional<Color> m_tintColor;
    std::optional<Color> m_barTintColor;
    std::shared_ptr<Image> m_backgroundImage;
    BarStyle m_barStyle = BarStyle::Default;
    bool m_translucent = false;
};

} // namespace kit::ui
