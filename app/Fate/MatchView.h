#pragma once

// One card of the match home: the member's photo over the whole card, a spinner (or, with
// `useProgress`, a progress box with the download's percentage) while the photo is missing, a
// transparent button over the card that opens the member, and the foot band with the say-hi button.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class ActivityIndicatorView;
class Button;
class Image;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class MatchFootView;
class UserInfo;
class ZMProgressView;

class MatchView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kProgressSide = 110;

    static std::shared_ptr<MatchView> create(kit::ui::Rect frame);
    MatchView(Private, kit::ui::Rect frame);

    // The progress box takes the spinner's place, described as loading.
    void setUseProgress(bool useProgress);
    bool useProgress() const { return m_useProgress; }
    // Resets the progress box; a photo shows and stops the spinner, none shows the default picture
    // with the spinner and the progress box.
    void setImage(std::shared_ptr<kit::ui::Image> image);
    // A member's photo, not the default picture.
    bool showsPhoto() const { return m_showsPhoto; }
    void setUserInfo(std::shared_ptr<UserInfo> user);
    // The photo's download, from 0 to 1, in the progress box as a whole percentage.
    void showProgress(float rate);
    void setDefaultImage(std::shared_ptr<kit::ui::Image> image) { m_defaultImage = std::move(image); }
    const std::shared_ptr<kit::ui::Image>& defaultImage() const { return m_defaultImage; }

    const std::shared_ptr<kit::ui::Button>& bgBtn() const { return m_bgBtn; }
    const std::shared_ptr<MatchFootView>& footView() const { return m_footView; }

private:
    void buildSubviews();
    void resetProgress();

    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Button> m_bgBtn;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activeView;
    std::shared_ptr<MatchFootView> m_footView;
    std::shared_ptr<kit::ui::Image> m_defaultImage;
    std::shared_ptr<ZMProgressView> m_zmProgressView;
    bool m_useProgress = false;
    bool m_progressShown = false;
    bool m_showsPhoto = false;
};

} // namespace zelmora
