#pragma once

// A button: titles, title colours, images and background images per control state, laid out
// inside content, title and image insets. A state without its own value shows the normal state's.
// Its pictures are kept at no more pixels than the button shows them with (KeptImage).

#include "kit/graphics/Font.h"
#include "kit/ui/Control.h"

#include <map>
#include <optional>

namespace kit::ui {

class Image;
class ImageView;
class Label;

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd, System = RoundedRect };

class Button : public Control {
public:
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    static std::shared_ptr<Button> create(Rect frame = {});
    explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);

    ButtonType buttonType() const { return m_type; }

    void setTitle(std::string title, ControlState state = ControlState::Normal);
    void setTitleColor(Color color, ControlState state = ControlState::Normal);
    void setTitleShadowColor(Color color, ControlState state = ControlState::Normal);
    void setImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    std::string titleForState(ControlState state) const;
    Color titleColorForState(ControlState state) const;
    std::shared_ptr<Image> imageForState(ControlState state) const;
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Created on first use, like the platform's.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(EdgeInsets insets);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(EdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjustsImageWhenHighlighted = adjusts; }
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    // While disabled, pictures without a disabled picture of their own are drawn faded, as on the
    // platform, so that a button that cannot be pressed does not look as if it could.
    void setAdjustsImageWhenDisabled(bool adjusts);
    bool showsTouchWhenHighlighted() const { return m_showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool shows) { m_showsTouchWhenHighlighted = shows; }
    bool reversesTitleShadowWhenHighlighted() const { return m_reversesTitleShadow; }
    void setReversesTitleShadowWhenHighlighted(bool reverses) { m_reversesTitleShadow = reverses; }

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    std::string accessibilityLabel() const override;
    std::vector<std::string> debugAttributes() const override;
    bool isInternalSubview(const View& view) const override;

protected:
    void stateDidChange() override;

private:
    // The alpha a picture is drawn with, by whether the disabled state brings one of its own.
    double pictureAlpha(bool ownDisabledPicture) const;

    struct StateContent {
        std::optional<std::string> title;
        std::optional<Color> titleColor;
        std::optional<Color> titleShadowColor;
        std::shared_ptr<Image> image;
        std::shared_ptr<Image> backgroundImage;
    };
    template<typename Field>
    auto lookup(ControlState state, Field field) const -> std::remove_cvref_t<decltype(StateContent {}.*field)>;
    void refreshContent();
    // The points an image takes: its own size, shrunk to the content where it is larger; nothing
    // while the button has no size.
    Size imageRoom(const Image* image) const;
    void fitStateImages();
    Rect contentRect() const;
    Size titleSize() const;

    ButtonType m_type;
    std::map<unsigned, StateContent> m_content;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<ImageView> m_backgroundView;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    bool m_adjustsImageWhenHighlighted = true;
    bool m_adjustsImageWhenDisabled = true;
    bool m_showsTouchWhenHighlighted = false;
    bool m_reversesTitleShadow = false;
};

} // namespace kit::ui
