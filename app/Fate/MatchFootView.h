#pragma once

// The band at the bottom of a match card: the member's nickname, distance (with an online mark)
// and short note drawn over a dark strip, and the say-hi button, which is enabled exactly while
// the member has not been greeted. The view observes the member it holds, so a greeting sent from
// anywhere (the profile page pushed from the card, for one) disables the button at once.

#include "Modal/UserInfo.h"

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
}

namespace zelmora {

class MatchFootView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeight = 85;

    static std::shared_ptr<MatchFootView> create(kit::ui::Rect frame);
    MatchFootView(Private, kit::ui::Rect frame);

    const std::shared_ptr<kit::ui::Button>& fateBtn() const { return m_fateBtn; }
    const std::shared_ptr<UserInfo>& curUser() const { return m_curUser; }
    // Stops observing the previous member and observes this one.
    void setCurUser(std::shared_ptr<UserInfo> user);

    void layoutSubviews() override;
    void draw(kit::ui::DrawingContext& context) override;

private:
    void hasSendFateChanged(bool greeted);
    double drawNickName(kit::ui::DrawingContext& context);

    std::shared_ptr<kit::ui::Button> m_fateBtn;
    std::shared_ptr<UserInfo> m_curUser;
    kit::Observable<bool>::Token m_greetedObservation; // Declared last: goes before the member.
};

} // namespace zelmora
