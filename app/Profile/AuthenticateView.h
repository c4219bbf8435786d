#pragma once

// The drawn content of the authentication upload screen, laid out for a 320-point-wide screen and
// scaled by the screen's width over 320: the kind's picture, title and subtitle, one rounded box per
// explanation, and the large upload button with its hint lines and the chosen photo. The look
// (picture, texts, colours) follows the kind's view type.

#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class Image;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class AuthenticateViewController;

class AuthenticateView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kUploadLabelTag = 10;
    static constexpr int kUploadSubLabelTag = 11;

    static std::shared_ptr<AuthenticateView> initWithFrame(kit::ui::Rect frame);
    AuthenticateView(Private, kit::ui::Rect frame);

    // The screen's width over 320.
    static double scale();

    void setAuthType(int type);
    void uploadAuthenticatePhoto();
    void draw(kit::ui::DrawingContext& context) override;

    void setAuthTitle(std::optional<std::string> title) { m_authTitle = std::move(title); }
    void setComfortString(std::optional<std::string> comfortString);
    const std::shared_ptr<kit::ui::ImageView>& uploadImageView() const { return m_uploadImageView; }
    const std::shared_ptr<kit::ui::Label>& uploadLable() const { return m_uploadLable; }
    const std::shared_ptr<kit::ui::Label>& uploadSubLable() const { return m_uploadSubLable; }
    void setContainer(std::weak_ptr<AuthenticateViewController> container) { m_container = std::move(container); }

private:
    void buildLayout();
    std::shared_ptr<kit::ui::Label> hintLabel(kit::ui::Rect frame, int tag) const;
    void drawComfort(kit::ui::DrawingContext& context, size_t index, const std::string& text) const;

    std::shared_ptr<kit::ui::Image> m_authImage;
    std::optional<std::string> m_authTitle;
    std::optional<std::string> m_authSubtitle;
    std::vector<std::string> m_comforts;
    kit::ui::Color m_titleColor;
    kit::ui::Color m_subtitleColor;
    kit::ui::Color m_comfortBgColor;
    kit::ui::Color m_comfortTitColor;
    std::shared_ptr<kit::ui::Button> m_uploadBtn;
    std::optional<std::string> m_uploadDesc;
    std::optional<std::string> m_uploadSubDesc;
    std::shared_ptr<kit::ui::ImageView> m_uploadImageView;
    std::shared_ptr<kit::ui::Label> m_uploadLable;
    std::shared_ptr<kit::ui::Label> m_uploadSubLable;
    std::weak_ptr<AuthenticateViewController> m_container;
};

} // namespace zelmora
