#pragma once

// The drawn part of a pack page's header: how many gifts the pack holds, its value and price, the
// "what is inside" line under the description (`height` = the description's height + 16), and the
// buy button ("gift_pack_buy", or "gift_send_%@" with the member's own sex when there is a receiver).

#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit::ui {
class Button;
}

namespace zelmora {

class Gift;

class GiftPackHeaderView final : public kit::ui::View {
public:
    static std::shared_ptr<GiftPackHeaderView> create(kit::ui::Rect frame, int packCount, uint32_t sendUid,
        std::shared_ptr<Gift> gift, double height, std::function<void()> buy);
    GiftPackHeaderView(kit::ui::Rect frame, int packCount, uint32_t sendUid, std::shared_ptr<Gift> gift, double height);

    static std::string buttonTitle(uint32_t sendUid, const std::string& ownSex);

    void setPackCount(int count);
    void buttonAction();
    void draw(kit::ui::DrawingContext& context) override;

private:
    void build();

    int m_packCount;
    uint32_t m_sendUid;
    std::shared_ptr<Gift> m_gift;
    double m_height;
    std::function<void()> m_buy;
    std::shared_ptr<kit::ui::Button> m_button;
};

} // namespace zelmora
