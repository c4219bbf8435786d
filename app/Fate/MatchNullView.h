#pragma once

// The match home's empty state: a picture of the other sex, a line saying no members could be
// loaded, and a refresh button (its owner binds it). Laid out for a 320-point phone, 2.5 times as
// large on a tablet.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class MatchNullView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<MatchNullView> create(kit::ui::Rect frame);
    MatchNullView(Private, kit::ui::Rect frame);

    // The picture of the other sex than the signed-in member's (a woman's for a man).
    void freshBgImageView();
    // A man and visitors without a sex see women.
    static const char* pictureForSignedInMember();

    const std::shared_ptr<kit::ui::Button>& btn() const { return m_btn; }

private:
    void buildSubviews();

    std::shared_ptr<kit::ui::ImageView> m_bgImageView;
    std::shared_ptr<kit::ui::Button> m_btn;
};

} // namespace zelmora
