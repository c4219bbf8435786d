/*
 * Shows one chat message as a row and reports touches on it to a delegate. A draw data unit brings
 * the message, the rectangles and the animation flags; setting it requests a layout, which places
 * the subviews, and a redraw, which paints the time stamp and the failure mark. Touches are tested
 * against rectangles copied from that unit, and a message still being sent mutes taps and long
 * presses on the first of them.
 */
#include "Chat/ChatView.h"

#include "Chat/ChatBubbleView.h"
#include "Chat/ChatViewDrawData.h"
#include "Chat/ChatViewDrawDataUnit.h"
#include "Modal/ChatMessage.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/Touch.h"

namespace zelmora {

namespace {

using kit::ui::Image;
using kit::ui::Rect;
using Unit = ChatViewDrawDataUnit;

constexpr double GIFT_LINE_HEIGHT = 25;

std::shared_ptr<kit::ui::ImageView> makeSpeaker()
{
    auto speaker = kit::ui::ImageView::create(Image::imageNamed("play_btn"));
    speaker->setAnimationImages({ Image::imageNamed("chatfrom_voice_playing_f1"), Image::imageNamed("chatfrom_voice_playing_f2"),
        Image::imageNamed("chatfrom_voice_playing_f3") });
    speaker->setAnimationDuration(1.0);
    speaker->setAnimationRepeatCount(0);
    return speaker;
}

std::shared_ptr<kit::ui::Label> makeGiftLine()
{
    auto label = kit::ui::Label::create();
    label->setText(kit::localized("chat_gift_msg"));
    label->setFont(kit::ui::Font::systemFont(12));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setTextColor(kit::ui::Color::rgb255(236, 38, 99));
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setHidden(true);
    return label;
}

} // namespace

// Subviews are made after construction because their callbacks take a weak reference to the view,
// which exists only once a shared pointer owns it.
std::shared_ptr<ChatView> ChatView::initWithFrame(Rect frame, int32_t chatViewType, std::shared_ptr<ChatViewDrawData> chatViewDrawData)
{
    auto view = std::make_shared<ChatView>(Private {}, frame, chatViewType, std::move(chatViewDrawData));
    view->makeSubviews();
    return view;
}

ChatView::ChatView(Private, Rect frame, int32_t chatViewType, std::shared_ptr<ChatViewDrawData> chatViewDrawData)
    : View(frame)
    , m_chatViewType(chatViewType)
    , m_chatViewDrawData(std::move(chatViewDrawData))
{
    setBackgroundColor(kit::ui::Color::clear());
}

void ChatView::makeSubviews()
{
    m_avatarBgImageView = kit::ui::ImageView::create(m_chatViewDrawData ? m_chatViewDrawData->avatarBgImage : nullptr);
    m_avatarBtn = kit::ui::Button::create();
    // The view owns the button and the button keeps this callback, so a strong reference here
    // would form a cycle and the view would never be freed.
    m_avatarBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ChatView>()] {
        if (auto self = weak.lock())
            self->report(&ChatViewDelegate::chatViewAvatarClicked);
    });
    m_bubbleImageView = kit::ui::ImageView::create();
    m_chatBubbleView = ChatBubbleView::create();
    m_giftMsgLabel = makeGiftLine();
    m_sending = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
    // The order matters where frames overlap: the bubble image is added before the bubble view,
    // whose content belongs on top of it.
    for (const auto& subview : std::initializer_list<std::shared_ptr<View>> { m_avatarBgImageView, m_avatarBtn,
             m_bubbleImageView, m_chatBubbleView, m_giftMsgLabel, m_sending })
        addSubview(subview);
    // Decided once, from the type given at creation. A view created with another type has no
    // speaker, even if it is later given a voice unit.
    if (m_chatViewType == Unit::Voice) {
        m_animatingImageView = makeSpeaker();
        addSubview(m_animatingImageView);
    }
    addGestureRecognizer(kit::ui::LongPressGestureRecognizer::create([weak = weakSelf<ChatView>()](kit::ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->longPressed(recognizer);
    }));
}

// Null empties the view's state: no message, so isSending is false, and default touch rectangles.
// The rectangles are copies, so a unit whose touch rectangles change later must be set again
// before touches follow them, whereas layout and drawing read the unit itself.
void ChatView::setChatViewDrawDataUnit(std::shared_ptr<ChatViewDrawDataUnit> unit)
{
    m_chatViewDrawDataUnit = std::move(unit);
    m_chatMessage = m_chatViewDrawDataUnit ? m_chatViewDrawDataUnit->chatMessage : nullptr;
    touchRect_1 = m_chatViewDrawDataUnit ? m_chatViewDrawDataUnit->touchRect_1 : Rect {};
    touchRect_2 = m_chatViewDrawDataUnit ? m_chatViewDrawDataUnit->touchRect_2 : Rect {};
    setNeedsLayout();
    setNeedsDisplay();
}

void ChatView::layoutSubviews()
{
    // Without a unit the subviews keep the frames and images they had.
    if (!m_chatViewDrawDataUnit)
        return;
    const auto& unit = *m_chatViewDrawDataUnit;
    placeIndicators();
    const auto& content = unit.contentRect;
    // The gift line sits 3 below the content and starts 1 to its left: content at x 10, 80 wide
    // and ending at y 100 puts it at (9, 103), 80 by 25.
    bool giftShown = unit.chatViewType == Unit::Gift && !unit.chatImagesAry.empty();
    m_giftMsgLabel->setHidden(!giftShown);
    if (giftShown)
        m_giftMsgLabel->setFrame({ content.x() - 1, content.maxY() + 3, content.width(), GIFT_LINE_HEIGHT });
    // isAck picks the side: set, the row takes the user's own avatar and the right bubble; unset,
    // or with no message, the other person's avatar and the left bubble.
    bool own = m_chatMessage && m_chatMessage->isAck;
    m_avatarBgImageView->setFrame(unit.avatarBgImageRect);
    m_avatarBtn->setFrame(unit.avatarImageRect);
    if (m_chatViewDrawData) {
        m_avatarBgImageView->setImage(m_chatViewDrawData->avatarBgImage);
        m_avatarBtn->setImage(own ? m_chatViewDrawData->myAvatarImage : m_chatViewDrawData->yourAvatarImage);
        m_bubbleImageView->setImage(own ? m_chatViewDrawData->right_bubbleImage : m_chatViewDrawData->left_bubbleImage);
    }
    m_bubbleImageView->setFrame(unit.touchRect_1);
    m_chatBubbleView->setFrame(content, m_chatViewDrawDataUnit);
}

// Reads the unit unchecked, so the caller must have made sure there is one. Both indicators are
// stopped as well as started, since the previous unit may have left them running.
void ChatView::placeIndicators()
{
    const auto& unit = *m_chatViewDrawDataUnit;
    m_sending->setFrame(unit.sendingRect);
    if (unit.sendingAnimating)
        m_sending->startAnimating();
    else
        m_sending->stopAnimating();
    if (!m_animatingImageView)
        return;
    m_animatingImageView->setFrame(unit.animatingRect);
    if (unit.playingAnimating)
        m_animatingImageView->startAnimating();
    else
        m_animatingImageView->stopAnimating();
}

void ChatView::draw(kit::ui::DrawingContext& context)
{
    if (!m_chatViewDrawDataUnit)
        return;
    const auto& unit = *m_chatViewDrawDataUnit;
    context.setFillColor(kit::ui::Color::whiteColor());
    if (unit.createdTimeHeight == 0) {
        const auto& stamp = unit.timeStringRect;
        auto background = Image::imageNamed("chat_t_bg")->stretchableImageWithLeftCapWidth(12, 9);
        // The background reaches 8 past the text on the left and right and 2 above and below: a
        // stamp at (100, 10) of 60 by 14 gets one at (92, 8) of 76 by 18.
        context.drawImage(background, { stamp.x() - 8, stamp.y() - 2, stamp.width() + 16, stamp.height() + 4 });
        context.drawText(unit.timeString, stamp.origin, unit.createdTimeFont);
    }
    // The mark is drawn at the corner of the second touch rectangle, so a tap on it inside that
    // rectangle arrives as clickedTag 2.
    if (m_chatMessage && m_chatMessage->msgStatus == ChatMessage::kStatusFailed && m_chatViewDrawData)
        context.drawImageAtPoint(m_chatViewDrawData->sendFailImage, unit.touchRect_2.origin);
}

bool ChatView::isSending() const
{
    return m_chatMessage && m_chatMessage->msgStatus == ChatMessage::kStatusSending;
}

// Calls the given delegate method with this view; once the delegate is gone, nothing happens.
void ChatView::report(void (ChatViewDelegate::*operation)(ChatView&))
{
    auto keepAlive = sharedSelf<ChatView>(); // The screen may reload the table and let this row go.
    if (auto delegate = m_chatViewDelegate.lock())
        ((*delegate).*operation)(*this);
}

void ChatView::touchesBegan(const kit::ui::TouchSet& touches, const kit::ui::Event* event)
{
    View::touchesBegan(touches, event);
    report(&ChatViewDelegate::chatViewBeganTouch);
}

void ChatView::touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event*)
{
    if (touches.empty())
        return;
    auto location = touches.front()->locationInView(this);
    if (touchRect_1.contains(location)) {
        // Set before the report, as both rectangles lead to the same delegate call and the tag
        // tells them apart. Where they overlap the first wins, even while sending, when the tap is
        // dropped and not passed on to the second.
        clickedTag = 1;
        if (!isSending())
            report(&ChatViewDelegate::chatViewClicked);
    } else if (touchRect_2.contains(location)) {
        clickedTag = 2;
        report(&ChatViewDelegate::chatViewClicked);
    }
}

void ChatView::longPressed(kit::ui::GestureRecognizer& recognizer)
{
    // Acting on Began alone gives one report per press, not another for each later state.
    if (recognizer.state() != kit::ui::GestureRecognizerState::Began || isSending())
        return;
    if (touchRect_1.contains(recognizer.locationInView(this)))
        report(&ChatViewDelegate::chatViewLongPressed);
}

} // namespace zelmora
