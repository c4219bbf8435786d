#pragma once

// The honour row of a profile: charm value, credibility score and the member's certificates
// (identity, education, property), each a slot of icon, coloured label and, for the first two, a
// value with an arrow. Another member's row shows only certified certificates; the own row shows
// all three, those not yet certified in grey. The owner adds the targets of the first two buttons.

#include "Profile/HonorViewDelegate.h"

#include "kit/foundation/Value.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

class HonorView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kIconSide = 26;
    static constexpr double kFirstSlotX = 25;
    // The certificate codes in the order the row shows them.
    static constexpr const char* kCertificateCodes[] = { "9", "16", "2" };
    static constexpr int kCertified = 2;

    static std::shared_ptr<HonorView> initWithFrame(kit::ui::Rect frame, kit::Value userInfoDic, bool isSelf);
    HonorView(Private, kit::ui::Rect frame, kit::Value userInfoDic, bool isSelf);

    void setUserInfoDic(kit::Value userInfoDic);
    const std::shared_ptr<kit::ui::Button>& charmBtn() const { return m_charmBtn; }
    const std::shared_ptr<kit::ui::Button>& trustBtn() const { return m_trustBtn; }
    void setDelegate(std::weak_ptr<HonorViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void cerAction(int tag);
    void draw(kit::ui::DrawingContext& context) override;

private:
    void createButtons();
    int certificateState(const std::string& code) const;
    double slotX(std::size_t slot) const { return kFirstSlotX + double(slot) * (m_space + kIconSide); }
    // Draws the slot's icon and label; answers the top of the line under the label.
    double drawSlot(kit::ui::DrawingContext& context, std::size_t slot, const std::string& icon, const char* labelKey,
        const kit::ui::Color& colour) const;
    void drawValueWithArrow(kit::ui::DrawingContext& context, std::size_t slot, double top, const std::string& value,
        const kit::ui::Color& colour) const;
    void drawCredibility(kit::ui::DrawingContext& context, double top) const;
    void drawCertificate(kit::ui::DrawingContext& context, std::size_t slot, const std::string& code) const;

    double m_space = 35;
    double m_honorIconTopMargin = 10;
    bool m_isSelf = false;
    std::weak_ptr<HonorViewDelegate> m_delegate;
    kit::Value m_userInfoDic;
    std::vector<std::string> m_authAry;
    std::shared_ptr<kit::ui::Button> m_charmBtn;
    std::shared_ptr<kit::ui::Button> m_trustBtn;
};

} // namespace zelmora
