#pragma once

// The action bar along the foot of the member profile page: gift, mail, greeting and "more", each
// a 44-point button with its picture over a bold caption, spread evenly with thin dividers between
// them. The page adds the targets; a press held two seconds on the mail button is the page's too.

#include "kit/ui/View.h"

#include <array>
#include <memory>

namespace kit::ui {
class Button;
}

namespace zelmora {

class UserInfoActionBar final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeight = 44;
    static constexpr double kButtonSide = 44;
    static constexpr int kGiftTag = 301;
    static constexpr int kMailTag = 302;
    static constexpr int kFateTag = 303;
    static constexpr int kMoreTag = 304;

    static std::shared_ptr<UserInfoActionBar> create(kit::ui::Rect frame);
    UserInfoActionBar(Private, kit::ui::Rect frame);

    // The gap between buttons for a bar `width` wide, in whole points.
    static double gap(double width);
    const std::shared_ptr<kit::ui::Button>& button(int tag) const { return m_buttons.at(size_t(tag - kGiftTag)); }

    // The greeting is open until the member has been greeted; mail, greeting and more close for a
    // member of the viewer's own sex. Gifts stay open.
    void updateActionState(bool hasSendFate, bool sameSex);

    void layoutSubviews() override;

private:
    void buildButtons();

    std::array<std::shared_ptr<kit::ui::Button>, 4> m_buttons;
    std::array<std::shared_ptr<kit::ui::View>, 3> m_dividers;
};

} // namespace zelmora
