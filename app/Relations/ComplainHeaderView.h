#pragma once

// The top of the complaint form: who is reported. The avatar in its frame, the nickname and the
// member number (the uid + 1000000, in full-width parentheses), and below them the sex, age and
// education, each only when known.

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class DrawingContext;
}

namespace zelmora {

class UserInfo;

class ComplainHeaderView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ComplainHeaderView> initWithFrame(kit::ui::Rect frame);
    ComplainHeaderView(Private, kit::ui::Rect frame);

    // " (1000123)" for uid 123 in English.
    static std::string memberNumberText(uint32_t uid);
    // "Female, 28, Bachelor" in English: the known parts only.
    static std::string detailsText(const UserInfo& user);

    void setUserInfo(std::shared_ptr<UserInfo> userInfo);
    void setHighlighted(bool highlighted);

    void draw(kit::ui::DrawingContext& context) override;

private:
    std::shared_ptr<UserInfo> m_userInfo;
    bool m_highlighted = false;
};

} // namespace zelmora
