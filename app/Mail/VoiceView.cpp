/*
 * Lays out and drives the bubble that plays one voice mail. initWithFrame() makes the subviews
 * once through build(), and setMail() then fills in the text and the frames that depend on the
 * clip's length. setMail() ends in refreshStatus(), which maps the mail's status to the two
 * animations and can be called again by itself when that status changes.
 */
#include "Mail/VoiceView.h"

#include "Modal/Mail.h"

#include "kit/foundation/Format.h"
#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace zelmora {

using kit::ui::Image;

namespace {

constexpr double kPadShift = 35;
constexpr double kSecondsWidth = 3;
constexpr double kMaxSecondsWidth = 180;
constexpr double kBubbleMargin = 70;

} // namespace

std::shared_ptr<VoiceView> VoiceView::initWithFrame(kit::ui::Rect frame)
{
    auto view = std::make_shared<VoiceView>(Private {}, frame);
    view->build();
    return view;
}

VoiceView::VoiceView(Private, kit::ui::Rect frame)
    : kit::ui::View(frame)
{
}

double VoiceView::bubbleWidth(uint32_t voicelength)
{
    // Integer division drops the started second: 12999 ms counts as 12, giving 3 × 12 + 70 = 106
    // points. From 60 seconds on the width stays at 180 + 70 = 250.
    double seconds = voicelength / 1000;
    return std::min(kSecondsWidth * seconds, kMaxSecondsWidth) + kBubbleMargin;
}

void VoiceView::build()
{
    bool pad = kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad;
    // Moves the whole row right on a pad. setMail() adds the same shift to the frames it sets, so
    // the bubble stays aligned with the icon and label placed here.
    m_shift = pad ? kPadShift : 0;
    m_actionBtn = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_imageView = kit::ui::ImageView::create({ 45 + m_shift, 5, 29, 29 });
    m_imageView->setImage(Image::imageNamed("play_btn"));
    m_imageView->setAnimationImages({ Image::imageNamed("chatfrom_voice_playing_f1.png"),
        Image::imageNamed("chatfrom_voice_playing_f2.png"), Image::imageNamed("chatfrom_voice_playing_f3") });
    m_imageView->setAnimationDuration(1);
    m_imageView->setAnimationRepeatCount(0);
    m_label = kit::ui::Label::create({ 80 + m_shift, 15, 40, 20 });
    m_label->setBackgroundColor(kit::ui::Color::clear());
    m_label->setTextColor(kit::ui::Color::rgb255(120, 120, 120));
    m_label->setFont(kit::ui::Font::systemFont(13));
    m_activeView = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
    addSubview(m_actionBtn);
    addSubview(m_imageView);
    addSubview(m_label);
    addSubview(m_activeView);
}

void VoiceView::setMail(std::shared_ptr<Mail> mail)
{
    m_mail = std::move(mail);
    if (!m_mail)
        return;
    uint32_t seconds = m_mail->voicelength / 1000;
    m_label->setText(kit::format("%ds", int(seconds)));
    double width = bubbleWidth(m_mail->voicelength);
    m_actionBtn->setFrame({ 30 + m_shift, 0, width, 40 });
    m_actionBtn->setBackgroundImage(Image::imageNamed("left_bubble.png")->stretchableImageWithLeftCapWidth(20, 30));
    // The bubble starts at 30 + m_shift, so the spinner sits 5 points past its right edge.
    m_activeView->setFrame({ m_shift + width + 35, 10, 20, 20 });
    refreshStatus();
}

void VoiceView::refreshStatus()
{
    // Can be called before setMail() has given a mail; the views then stay as they are.
    if (!m_mail)
        return;
    switch (m_mail->status) {
    case 2:
        m_imageView->startAnimating();
        m_activeView->stopAnimating();
        break;
    case 1:
        m_imageView->stopAnimating();
        m_activeView->startAnimating();
        break;
    case 0:
        m_imageView->stopAnimating();
        m_activeView->stopAnimating();
        break;
    // Another status leaves both animations as they last were.
    default:
        break;
    }
}

} // namespace zelmora
