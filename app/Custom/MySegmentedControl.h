#pragma once

// A free-standing row of segments drawn from stretchable bar images, with one-point dividers. A
// tap selects its segment, stores its index and tells the delegate; setting the index that is
// already stored does nothing.

#include "Custom/MySegmentedControlDelegate.h"

#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class Image;
}

namespace zelmora {

class MySegmentedControl : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    // Cap locations of the cut images.
    static constexpr int kCapFirst = 0;
    static constexpr int kCapMiddle = 1;
    static constexpr int kCapLast = 2;
    static constexpr double kCapWidth = 10;

    static std::shared_ptr<MySegmentedControl> create(kit::ui::Rect frame, std::vector<std::string> items,
        int segmentedType);
    MySegmentedControl(Private, kit::ui::Rect frame, std::vector<std::string> items, int segmentedType);

    // The part of a stretchable bar image that one button of a row shows: as wide as the button, as
    // high as the bar, with the rounded end kept only on the row's outer sides. Any other cap
    // location gives an empty image.
    static std::shared_ptr<kit::ui::Image> image(const std::shared_ptr<kit::ui::Image>& image, int withCap,
        double capWidth, double buttonWidth);
    // The cap location of a button: 0 for the first (and a single one), 2 for the last, 1 between.
    static int capLocationOf(size_t index, size_t count);
    // A segment button cut from the bar images for its cap location: style 0 black on white, other
    // styles on the darker bars in white; white on grey when highlighted or selected.
    static std::shared_ptr<kit::ui::Button> barButton(kit::ui::Rect frame, int capLocation, const std::string& title,
        int segmentedType);

    int selectedSegmentIndex() const { return m_selectedSegmentIndex; }
    void setSelectedSegmentIndex(int index);
    std::shared_ptr<MySegmentedControlDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MySegmentedControlDelegate> delegate) { m_delegate = std::move(delegate); }

    std::shared_ptr<kit::ui::Button> makeButtonWithFrame(kit::ui::Rect frame, int capLocation,
        const std::string& title);
    void touchUpInsideAction(kit::ui::Button& button);
    void dimAllButtonsExcept(const kit::ui::Button& selected);

private:
    void addSegments();

    std::vector<std::shared_ptr<kit::ui::Button>> m_buttons;
    std::vector<std::string> m_segmentTitleArrays;
    std::weak_ptr<MySegmentedControlDelegate> m_delegate;
    int m_selectedSegmentIndex = -1;
    int m_segmentedType = 0;
};

} // namespace zelmora
