#pragma once

// A tile drawing one recommended member: the avatar, the age and place under it, and a say-hi
// button. A touch that ends on the tile (not on its button) reports the tile's member.

#include "kit/ui/View.h"

#include <functional>
#include <memory>

namespace kit::ui {
class Button;
class Image;
class ImageView;
class Label;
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

    void setRecommendUser(std::shared_ptr<UserInfo> member);
    const std::shared_ptr<UserInfo>& recommendUser() const { return m_recommendUser; }
    void setAvatarImage(std::shared_ptr<kit::ui::Image> image);
    void setTapHandler(TapHandler handler) { m_tapHandler = std::move(handler); }
    const std::shared_ptr<kit::ui::Button>& fateBtn() const { return m_fateBtn; }

    void touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;

private:
    void build();

    std::shared_ptr<UserInfo> m_recommendUser;
    std::shared_ptr<kit::ui::ImageView> m_avatarView;
    std::shared_ptr<kit::ui::Label> m_infoLabel;
    std::shared_ptr<kit::ui::Button> m_fateBtn;
    TapHandler m_tapHandler;
};

} // namespace zelmora
