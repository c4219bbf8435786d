#pragma once

// The bar at the top of a navigation controller: for its top item it shows the left items (or a
// back button titled after the item below), the title or title view, and the right items.

#include "kit/ui/BarItemViews.h"
#include "kit/ui/TextAttributes.h"
#include "kit/ui/View.h"

#include <map>
#include <optional>

namespace kit::ui {

class BarButtonItem;
class Button;
class Image;
class ImageView;
class Label;
class NavigationBar;
class NavigationItem;

enum class BarStyle { Default, Black, BlackTranslucent };
enum class BarMetrics { Default, LandscapePhone };

// What a bar of this style and tint shows under its items where no background picture covers it:
// the tint, else the platform's colour for the style (light on version 7, a steel blue before it,
// near black for the black styles). Pictures of the screen paint it; titles take their colour from it.
Color barBackdropColor(BarStyle style, const std::optional<Color>& tint);

class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    virtual bool shouldPopItem(NavigationBar&, NavigationItem&) { return true; }
    virtual void didPopItem(NavigationBar&, NavigationItem&) { }
};

class NavigationBar : public View {
public:
    static constexpr double barHeight = 44;

    static std::shared_ptr<NavigationBar> create(Rect frame = {});
    explicit NavigationBar(Rect frame = {});

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated);
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    std::shared_ptr<NavigationBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<NavigationBarDelegate> delegate) { m_delegate = std::move(delegate); }
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(Color color);
    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(Color color);
    Color backdropColor() const { return barBackdropColor(m_barStyle, m_barTintColor); }
    void setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics = BarMetrics::Default);
    std::shared_ptr<Image> backgroundImageForBarMetrics(BarMetrics metrics) const;
    const std::shared_ptr<Image>& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<Image> image) { m_shadowImage = std::move(image); }
    const TextAttributes& titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(TextAttributes attributes);
    // The attributes' colour, else black or white, whichever stands out from the backdrop.
    Font titleFont() const;
    Color titleColor() const;

    // The back button shown now, if any.
    std::shared_ptr<Button> backButton() const { return m_backButton; }
    // The label showing the top item's title (absent while a title view is shown).
    std::shared_ptr<Label> titleLabel() const { return m_titleLabel; }
    // The view shown for a bar item, if it is shown.
    std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;

    // A bar right under the status bar reaches up behind it, as version 7 draws it, so that content
    // scrolled under the bars never shows through the status bar; `height` is how far (0: not).
    void setStatusBarBackdrop(double height);
    double statusBarBackdrop() const { return m_statusBarBackdropHeight; }

    void layoutSubviews() override;
    std::vector<std::string> debugAttributes() const override;
    bool isInternalSubview(const View& view) const override;

private:
    bool showsBackButton() const;
    void backButtonTapped();
    void clearItemViews();
    double placeLeft();
    double placeRight();
    // The captions of the back button and the item buttons: from version 7 the bar's tint, or the
    // platform's blue when it has none; white on the bordered buttons before it.
    Color itemTitleColor() const;
    std::shared_ptr<View> tintedViewForItem(const std::shared_ptr<BarButtonItem>& item);
    // The width the top item's title takes in the middle of the bar.
    double titleWidth() const;
    void placeTitle(double left, double right);
    void layoutStatusBarBackdrop();

    std::vector<std::shared_ptr<NavigationItem>> m_items;
    std::weak_ptr<NavigationBarDelegate> m_delegate;
    BarItemViews m_itemViews;
    std::vector<std::shared_ptr<View>> m_placed;
    std::shared_ptr<Button> m_backButton;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_shownTitleView;
    std::map<BarMetrics, std::shared_ptr<Image>> m_backgroundImages;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<ImageView> m_statusBarBackdrop;
    double m_statusBarBackdropHeight = 0;
    std::shared_ptr<Image> m_shadowImage;
    std::optional<Color> m_tintColor;
    std::optional<Color> m_barTintColor;
    TextAttributes m_titleAttributes;
    BarStyle m_barStyle = BarStyle::Default;
    bool m_translucent;
};

} // namespace kit::ui
