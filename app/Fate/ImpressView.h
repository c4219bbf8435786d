#pragma once

// The head of the first-impression page: on a stretched banner, a row of framed member photos
// with each member's impression text under it, coloured by the impression's id. The tap areas are
// the photo frames only, collected on the first drawing; a tap is reported through the base's
// delegate with the slot index. The owner hands in the members again after each avatar download
// to have the new picture drawn.

#include "Common/TouchScrollView.h"

#include "kit/foundation/Value.h"

#include <memory>
#include <optional>
#include <vector>

namespace zelmora {

class UserInfo;

class ImpressView final : public TouchScrollView {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeaderHeight = 120;

    static std::shared_ptr<ImpressView> initWithFrame(kit::ui::Rect frame, int impressImageCount, kit::Value impressAry,
        kit::Value impressColorAry);
    ImpressView(Private, kit::ui::Rect frame, int impressImageCount, kit::Value impressAry, kit::Value impressColorAry);

    // Always redraws, also when the same members come again.
    void setUserInfoAry(std::vector<std::shared_ptr<UserInfo>> users);
    const std::vector<std::shared_ptr<UserInfo>>& userInfoAry() const { return m_userInfoAry; }

    // The colour of an impression id's text; nothing for ids below 1, which keep the colour in force.
    static std::optional<kit::ui::Color> colorForImpressId(long long impressId);
    // The id a member's first impression names, when it names one.
    static std::optional<long long> impressIdOf(const UserInfo& user);

    void draw(kit::ui::DrawingContext& context) override;

private:
    void drawSlot(kit::ui::DrawingContext& context, int slot);

    int m_impressImageCount = 0;
    std::vector<std::shared_ptr<UserInfo>> m_userInfoAry;
    kit::Value m_impressAry;
    kit::Value m_impressColorAry;
};

} // namespace zelmora
