#pragma once

// A broadcast row, drawn: the poster's avatar button, nickname and time, the line "At <place>
// posted a photo" with the place in blue, the photo (tap: the full-screen viewer, once the photo is
// there) and the chat button at the right edge.

#include "kit/ui/AttributedString.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>

namespace kit::ui {
class Button;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class BroadcaseUser;

class BroadcastCustomView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kTextLeft = 80;

    static std::shared_ptr<BroadcastCustomView> create(kit::ui::Rect frame);
    static kit::ui::Rect photoFrame() { return { 100, 62, 146, 146 }; }
    static constexpr kit::ui::ContentMode kPhotoMode = kit::ui::ContentMode::ScaleAspectFit;
    BroadcastCustomView(Private, kit::ui::Rect frame);

    void draw(kit::ui::DrawingContext& context) override;
    void selectImageView();

    const std::shared_ptr<kit::ui::Button>& chatBtn() const { return m_chatBtn; }
    const std::shared_ptr<kit::ui::Button>& avatarBtn() const { return m_avatarBtn; }
    const std::shared_ptr<kit::ui::ImageView>& uploadImageView() const { return m_uploadImageView; }
    void setBroadcasetImageSelected(std::function<void(const std::shared_ptr<BroadcaseUser>&)> block)
    {
        m_broadcasetImageSelected = std::move(block);
    }
    void setUser(std::shared_ptr<BroadcaseUser> user);

private:
    void buildViews();
    void drawPlace(kit::ui::DrawingContext& context, const std::string& place);

    kit::ui::TextStyle m_locationFontDic;
    kit::ui::TextStyle m_uploadFontDic;
    kit::ui::AttributedString m_uploadString;
    kit::ui::AttributedString m_atString;
    kit::ui::AttributedString m_locationAllString;
    std::shared_ptr<kit::ui::Button> m_chatBtn;
    std::shared_ptr<kit::ui::Button> m_avatarBtn;
    std::shared_ptr<kit::ui::ImageView> m_uploadImageView;
    std::function<void(const std::shared_ptr<BroadcaseUser>&)> m_broadcasetImageSelected;
    std::shared_ptr<BroadcaseUser> m_user;
};

} // namespace zelmora
