#pragma once

// A tile drawing one recommended member, 97 points wide: a grey frame with the avatar in it, the
// age and education and the place under it, centred, and a greeting button below. Drawn in one
// pass, like the member rows; without a member only the frame and the avatar show. A touch that
// ends on the tile (not on its button) reports the tile's member.

#include "kit/ui/View.h"

#include <functional>
#include <memory>

namespace kit::ui {
class Button;
class DrawingContext;
class Image;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class RecommendItemView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    using TapHandler = std::function<void(const std::shared_ptr<UserInfo>&)>;

    static std::shared_ptr<RecommendItemView> create(kit::ui::Rect frame);
    RecommendItemView(Private, kit::ui::Rect frame);

    // Takes the member's avatar too, so that a reused tile never shows the one before.
    void setRecommendUser(std::shared_ptr<UserInfo> member);
    const std::shared_ptr<UserInfo>& recommendUser() const { return m_recommendUser; }
    void setAvatarImage(std::shared_ptr<kit::ui::Image> image);
    void setTapHandler(TapHandler handler) { m_tapHandler = std::move(handler); }
    const std::shared_ptr<kit::ui::Button>& fateBtn() const { return m_fateBtn; }

    void draw(kit::ui::DrawingContext& context) override;
    void touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;

private:
    void build();
    void drawCentredLine(kit::ui::DrawingContext& context, const std::string& text, double y) const;

    std::shared_ptr<kit::ui::Image> m_avatarImage;
    std::shared_ptr<kit::ui::Button> m_fateBtn;
    std::shared_ptr<UserInfo> m_recommendUser;
    TapHandler m_tapHandler;
};

} // namespace zelmora
