#pragma once

// A push button that draws itself: a rounded outline filled with a vertical three-colour gradient
// (or flat), an optional border, a centred title, an optional accessory image at the right end and
// an optional white badge with a second text. Colours, texts and images come in a normal and a
// highlighted-or-selected flavour; the title also has a disabled one. Nothing is cached between
// redraws: each draw reads the control's state.

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/media/Gradient.h"
#include "kit/ui/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class Image;
class Label;
}

namespace zelmora {

class NVUIGradientButton : public kit::ui::Control {
protected:
    struct Private {
        explicit Private() = default;
    };

public:
    using Text = std::optional<std::string>;
    using OptionalColor = std::optional<kit::ui::Color>;

    enum AccessibilityTrait : unsigned { TraitButton = 1, TraitSelected = 2, TraitNotEnabled = 4 };

    static std::shared_ptr<NVUIGradientButton> create(kit::ui::Rect frame, int style, double cornerRadius,
        double borderWidth, Text text);
    static std::shared_ptr<NVUIGradientButton> create(kit::ui::Rect frame, double cornerRadius, double borderWidth,
        Text text);
    static std::shared_ptr<NVUIGradientButton> create(kit::ui::Rect frame, int style);
    static std::shared_ptr<NVUIGradientButton> create(kit::ui::Rect frame = {});

    NVUIGradientButton(Private, kit::ui::Rect frame, int style, double cornerRadius, double borderWidth, Text text);

    void setStyle(int style);
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    void setGradientEnabled(bool enabled) { m_gradientEnabled = enabled; }

    void setTintColor(OptionalColor color);
    void setHighlightedTintColor(OptionalColor color);
    void setBorderColor(OptionalColor color);
    void setHighlightedBorderColor(OptionalColor color);
    void setTextColor(OptionalColor color);
    void setHighlightedTextColor(OptionalColor color);
    void setTextShadowColor(OptionalColor color);
    void setHighlightedTextShadowColor(OptionalColor color);

    void setText(Text text);
    void setHighlightedText(Text text);
    void setDisabledText(Text text);
    void setSubText(Text text);

    void setRightAccessoryImage(std::shared_ptr<kit::ui::Image> image);
    void setRightHighlightedAccessoryImage(std::shared_ptr<kit::ui::Image> image);

    // For callers that think in control states: the normal state sets the normal value, any state
    // with the highlighted or selected bit the highlighted one; other states are ignored.
    void setTintColor(OptionalColor color, kit::ui::ControlState state);
    void setBorderColor(OptionalColor color, kit::ui::ControlState state);
    void setTextColor(OptionalColor color, kit::ui::ControlState state);
    void setTextShadowColor(OptionalColor color, kit::ui::ControlState state);
    void setRightAccessoryImage(std::shared_ptr<kit::ui::Image> image, kit::ui::ControlState state);
    void setText(Text text, kit::ui::ControlState state);

    bool isHighlightedOrSelected() const;
    kit::ui::Color tintColorAccordingToCurrentState() const;
    OptionalColor borderColorAccordingToCurrentState() const;
    OptionalColor textColorAccordingToCurrentState() const;
    OptionalColor textShadowColorAccordingToCurrentState() const;
    Text textAccordingToCurrentState() const;
    std::shared_ptr<kit::ui::Image> rightAccessoryImageAccordingToCurrentState() const;
    kit::ui::Gradient newGradientAccordingToCurrentState() const;

    void draw(kit::ui::DrawingContext& context) override;

    std::string accessibilityLabel() const override;
    std::string accessibilityHint() const { return accessibilityLabel(); }
    unsigned accessibilityTraits() const;

protected:
    void performDefaultInit();
    void updateAccordingToStyle();
    bool continueTrackingWithTouch(kit::ui::Touch& touch) override;
    void stateDidChange() override;

private:
    enum class Use { Normal, HighlightedOrSelected, Disabled };
    bool isInUse(Use use) const;
    template<typename T>
    void assign(T& field, T value, Use use);
    void setForState(kit::ui::ControlState state, const std::function<void()>& normal,
        const std::function<void()>& highlighted);

    kit::ui::Rect drawAccessoryImage(kit::ui::DrawingContext& context, double inset);
    std::optional<kit::ui::Rect> drawBadge(kit::ui::DrawingContext& context);
    void drawTitle(kit::ui::DrawingContext& context, kit::ui::Rect rect);

    int m_style = 1;
    double m_cornerRadius = 10;
    double m_borderWidth = 2;
    bool m_gradientEnabled = true;
    OptionalColor m_tintColor;
    OptionalColor m_highlightedTintColor;
    OptionalColor m_borderColor;
    OptionalColor m_highlightedBorderColor;
    OptionalColor m_textColor;
    OptionalColor m_highlightedTextColor;
    OptionalColor m_textShadowColor;
    OptionalColor m_highlightedTextShadowColor;
    Text m_text;
    Text m_highlightedText;
    Text m_disabledText;
    Text m_subText;
    std::shared_ptr<kit::ui::Image> m_rightAccessoryImage;
    std::shared_ptr<kit::ui::Image> m_rightHighlightedAccessoryImage;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
};

} // namespace zelmora
