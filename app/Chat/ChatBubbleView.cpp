/*
 * Shows a chat row's content in one of two ways: through an image view for photos and animated
 * pictures, or by drawing text. setFrame takes the layout unit, resets the image view, lets
 * showImage fill it where the kind calls for it, and asks for a redraw, in which draw handles the
 * other cases. showImage and draw both decide from chatViewType and emDownFailed, so a change to
 * the kinds has to keep the two in step.
 */
#include "Chat/ChatBubbleView.h"

#include "Chat/ChatViewDrawDataUnit.h"
#include "kit/media/Image.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"

namespace zelmora {

namespace {

using Unit = ChatViewDrawDataUnit;

bool isAnimatedKind(int32_t kind) { return kind == Unit::Gift || kind == Unit::AnimatedEmoticon; }

} // namespace

std::shared_ptr<ChatBubbleView> ChatBubbleView::create()
{
    auto view = std::make_shared<ChatBubbleView>(Private {});
    view->addSubview(view->m_imageView);
    return view;
}

ChatBubbleView::ChatBubbleView(Private)
    : m_imageView(kit::ui::ImageView::create())
{
    setBackgroundColor(kit::ui::Color::clear());
    setUserInteractionEnabled(false);
    m_imageView->setHidden(true);
    m_imageView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_imageView->layer().setCornerRadius(4);
    m_imageView->setClipsToBounds(true);
}

void ChatBubbleView::setFrame(kit::ui::Rect frame, std::shared_ptr<ChatViewDrawDataUnit> chatViewDrawDataUnit)
{
    setFrame(frame);
    m_chatViewDrawDataUnit = std::move(chatViewDrawDataUnit);
    // Clears what an earlier unit left, so that its photo or running animation does not show
    // together with new text. A null unit leaves the view blank.
    m_imageView->setHidden(true);
    m_imageView->stopAnimating();
    m_imageView->setAnimationImages({});
    if (m_chatViewDrawDataUnit)
        showImage();
    setNeedsDisplay();
}

void ChatBubbleView::showImage()
{
    const auto& unit = *m_chatViewDrawDataUnit;
    bool photo = unit.chatViewType == Unit::Photo;
    if (!photo && !(isAnimatedKind(unit.chatViewType) && !unit.emDownFailed))
        return;
    m_imageView->setHidden(false);
    m_imageView->setFrame(bounds());
    // The still image is set first and remains the picture when there are no animation frames.
    m_imageView->setImage(unit.chatImage);
    if (photo || unit.chatImagesAry.empty())
        return;
    m_imageView->setAnimationImages(unit.chatImagesAry);
    m_imageView->setAnimationDuration(unit.chatImagesDur);
    m_imageView->startAnimating();
}

void ChatBubbleView::draw(kit::ui::DrawingContext& context)
{
    if (!m_chatViewDrawDataUnit)
        return;
    const auto& unit = *m_chatViewDrawDataUnit;
    switch (unit.chatViewType) {
    case Unit::Text:
        return drawText(context);
    case Unit::Photo:
        return;
    case Unit::Gift:
    case Unit::AnimatedEmoticon:
        // After a failed download showImage has left the image view hidden, so the text stands in
        // for the picture.
        if (unit.emDownFailed)
            context.drawText(unit.contentString, bounds(), unit.contentFont);
        return;
    default:
        // Kinds not named above end up here and are drawn as a voice clip's length.
        context.drawText(unit.audioLengthString, kit::ui::Point {}, unit.audioLengthFont);
    }
}

void ChatBubbleView::drawText(kit::ui::DrawingContext& context) const
{
    const auto& unit = *m_chatViewDrawDataUnit;
    if (!unit.cTFrame)
        return;
    context.saveGState();
    // The text frame and the emoticon places are laid out with y pointing up.
    context.translateCTM(0, bounds().height());
    // With a height of 40, a point at y 10 in the layout lands at 40 - 10 = 30 in the view.
    context.scaleCTM(1, -1);
    unit.cTFrame->draw(context);
    for (const auto& emoticon : unit.drawImagesArray)
        context.drawImage(kit::ui::Image::imageNamed(emoticon.imageName), emoticon.rect);
    context.restoreGState();
}

} // namespace zelmora
