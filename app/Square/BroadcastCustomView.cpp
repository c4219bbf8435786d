/*
 * Draws a broadcast row's texts by hand and leaves its avatar, photo and chat button to subviews.
 * buildViews() makes the subviews once; setUser() just stores the broadcast and asks for a redraw,
 * and draw() then paints the texts and hands the pictures to the subviews. A picture that arrives
 * later therefore shows only after another setUser() or redraw. Taps on the photo go out through
 * the block set by the owner.
 */
#include "Square/BroadcastCustomView.h"

#include "Square/BroadcaseUser.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextFramesetter.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double kChatSide = 50;
constexpr double kChatRightInset = 55;
constexpr double kChatTop = 155;
const Rect kBroadcastCustomAvatarFrame { 14, 9, 36, 36 };
// Measured from the top-left corner like the other frames; drawPlace() converts it for the text
// layout.
const Rect kPlaceRect { BroadcastCustomView::kTextLeft, 30, 200, 100 };

Font placeFont()
{
    return Font::fontWithName("ArialMT", 13);
}

} // namespace

std::shared_ptr<BroadcastCustomView> BroadcastCustomView::create(Rect frame)
{
    auto view = std::make_shared<BroadcastCustomView>(Private {}, frame);
    view->buildViews(); // The photo's tap links back to the view, which needs its owner.
    return view;
}

BroadcastCustomView::BroadcastCustomView(Private, Rect frame)
    : View(frame)
{
    m_locationFontDic.font = placeFont();
    m_locationFontDic.foregroundColor = Color::rgb255(0, 0, 206);
    m_uploadFontDic.font = placeFont();
    m_uploadFontDic.foregroundColor = Color::black();
    // The fixed parts of the sentence are styled once here, and drawPlace() joins them around each
    // place.
    m_uploadString = kit::ui::AttributedString(kit::localized("more_suquare_uploadPretty"), m_uploadFontDic);
    m_atString = kit::ui::AttributedString(kit::localized("At"), m_uploadFontDic);
    setBackgroundColor(Color::clear());
}

void BroadcastCustomView::buildViews()
{
    const double width = frame().width();
    m_avatarBtn = kit::ui::Button::create(kBroadcastCustomAvatarFrame);
    addSubview(m_avatarBtn);
    // A view 320 wide puts the button at x 265 to 315, which leaves 5 points at the right edge.
    m_chatBtn = kit::ui::Button::create({ width - kChatRightInset, kChatTop, kChatSide, kChatSide });
    m_chatBtn->setImage(kit::ui::Image::imageNamed("square_chat"));
    // The left margin takes up a change of width, so the distance to the right edge stays the
    // same.
    m_chatBtn->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleLeftMargin);
    addSubview(m_chatBtn);
    m_uploadImageView = kit::ui::ImageView::create(photoFrame());
    m_uploadImageView->setContentMode(kPhotoMode);
    // The tap recognizer below works only if the image view accepts touches.
    m_uploadImageView->setUserInteractionEnabled(true);
    auto tap = kit::ui::TapGestureRecognizer::create();
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    // A strong link would close a ring from the view through its image view and recognizer back to
    // itself, and none of them would be freed.
    tap->addTarget(kit::bindWeak(this, &BroadcastCustomView::selectImageView));
    m_uploadImageView->addGestureRecognizer(tap);
    addSubview(m_uploadImageView);
}

void BroadcastCustomView::setUser(std::shared_ptr<BroadcaseUser> user)
{
    m_user = std::move(user);
    // Passing the same broadcast again is the way to show a picture that has just been loaded.
    setNeedsDisplay();
}

void BroadcastCustomView::selectImageView()
{
    // Without a photo there is nothing for the viewer to start from, so the tap is ignored.
    if (m_broadcasetImageSelected && m_user && m_user->uploadImage)
        m_broadcasetImageSelected(m_user);
}

void BroadcastCustomView::draw(kit::ui::DrawingContext& context)
{
    const double width = bounds().width();
    // The background goes first, because everything drawn after it has to lie on top.
    if (auto background = kit::ui::Image::imageNamed("more_focus_activitycellbg"))
        context.drawImage(background->stretchableImageWithLeftCapWidth(70, 6), bounds());
    if (!m_user)
        return;
    if (!m_user->locationDesc.empty())
        drawPlace(context, m_user->locationDesc);
    if (!m_user->timeDesc.empty()) {
        context.setFillColor(Color::grayColor());
        // On a width of 320 the box runs from x 150 to 300, and the text ends 20 points before the
        // right edge.
        context.drawText(m_user->timeDesc, Rect { width - 170, 8, 150, 12 }, Font::systemFont(11),
            kit::ui::LineBreakMode::TruncatingTail, kit::ui::TextAlignment::Right);
    }
    m_avatarBtn->setBackgroundImage(
        m_user->avatarImage ? m_user->avatarImage : kit::ui::Image::imageNamed("image_avatar"));
    // Set even when the photo is null, so a reused row drops the picture of the broadcast it
    // showed before.
    m_uploadImageView->setImage(m_user->uploadImage);
    if (!m_user->nickName.empty()) {
        context.setFillColor(Color::rgb255(212, 27, 73));
        context.drawText(m_user->nickName, kit::ui::Point { kTextLeft, 8 }, Font::boldSystemFont(16));
    }
}

void BroadcastCustomView::drawPlace(kit::ui::DrawingContext& context, const std::string& place)
{
    // Starting over from the first part keeps a redraw from adding to the sentence of the last
    // one.
    m_locationAllString = m_atString;
    m_locationAllString.append(place, m_locationFontDic);
    m_locationAllString.append(m_uploadString);
    kit::ui::TextFramesetter framesetter(m_locationAllString);
    const double height = bounds().height();
    context.saveGState();
    // Text frames are laid out with y pointing up; the rectangle is given from the top-left corner.
    context.translateCTM(0, height);
    // After the flip the bottom edge counts as 0: with a height of 220 the rectangle starts at 220
    // - 30 - 100 = 90 and reaches 190, which is 30 below the top again.
    context.scaleCTM(1, -1);
    framesetter
        .createFrame(
            { kPlaceRect.x(), height - kPlaceRect.y() - kPlaceRect.height(), kPlaceRect.width(), kPlaceRect.height() })
        .draw(context);
    // Without the restore, the time and nickname that draw() paints next would come out upside
    // down.
    context.restoreGState();
}

} // namespace zelmora
