#pragma once

// The gift card of the gift show, 283 by 367 points: the large animated picture (a placeholder and
// a spinner until its frames arrive), the gift's message, its name, price and value drawn below,
// a close button and, unless the card type is 2, a button that sends ("gift_send", type 0) or buys
// ("tabbar_title_buy", type 1) the gift. Cards of type 2 draw their texts higher.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class Gift;
class GiftShowViewDelegate;

class GiftShowView final : public kit::ui::View {
public:
    static constexpr double kWidth = 283;
    static constexpr double kHeight = 367;
    static constexpr int kSendCard = 0;
    static constexpr int kBuyCard = 1;
    static constexpr int kShowCard = 2;

    static std::shared_ptr<GiftShowView> create(kit::ui::Point origin, std::shared_ptr<Gift> gift, int giftShowViewType,
        std::weak_ptr<GiftShowViewDelegate> delegate);
    GiftShowView(kit::ui::Point origin, int giftShowViewType);

    void setGift(std::shared_ptr<Gift> gift);
    void closeAction();
    void sendAction();
    void draw(kit::ui::DrawingContext& context) override;

private:
    void build();

    std::shared_ptr<Gift> m_gift;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Label> m_giftSMLabel;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activity;
    std::shared_ptr<kit::ui::Button> m_sendButton;
    int m_giftShowViewType;
    std::weak_ptr<GiftShowViewDelegate> m_delegate;
};

} // namespace zelmora
