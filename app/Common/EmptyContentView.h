#pragma once

// The placeholder a list shows instead of an empty or failed list: a picture over one or two lines
// of text, in a box centred vertically that keeps its place when the list resizes.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class EmptyContentView : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kBoxHeight = 194;
    static constexpr double kImageSide = 150;

    static std::shared_ptr<EmptyContentView> initWithFrame(kit::ui::Rect frame);
    EmptyContentView(Private, kit::ui::Rect frame);

    // The picture and the text to fill in (`_image`, `_text`).
    const std::shared_ptr<kit::ui::ImageView>& image() const { return m_image; }
    const std::shared_ptr<kit::ui::Label>& text() const { return m_text; }
    const std::shared_ptr<kit::ui::View>& bgView() const { return m_bgView; }

    // 1 moves the box up to 90 points from the top; other values change nothing.
    void setShowType(int showType);

private:
    void buildLayout();

    std::shared_ptr<kit::ui::View> m_bgView;
    std::shared_ptr<kit::ui::ImageView> m_image;
    std::shared_ptr<kit::ui::Label> m_text;
};

} // namespace zelmora
