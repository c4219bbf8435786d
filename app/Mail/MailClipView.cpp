#include "Mail/MailClipView.h"

#include "kit/foundation/Format.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Image;

std::shared_ptr<MailClipView> MailClipView::create(kit::ui::Rect frame)
{
    auto clip = std::make_shared<MailClipView>(Private {}, frame);
    clip->build();
    return clip;
}

MailClipView::MailClipView(Private, kit::ui::Rect frame)
    : Button(frame)
{
}

void MailClipView::build()
{
    setBackgroundImage(Image::imageNamed("mail_write_3_play_bg"));
    setBackgroundColor(Color::rgb255(251, 228, 233));
    setTitleColor(Color::rgb255(174, 90, 117));
    titleLabel()->setFont(kit::ui::Font::systemFont(14));
    m_playImageView = kit::ui::ImageView::create(Image::imageNamed("play_btn.png"));
    m_playImageView->setFrame({ 4, 3, 32, 32 });
    std::vector<std::shared_ptr<Image>> frames;
    for (const char* name : { "chatfrom_voice_playing_f1", "chatfrom_voice_playing_f2", "chatfrom_voice_playing_f3" }) {
        if (auto image = Image::imageNamed(name))
            frames.push_back(image);
    }
    m_playImageView->setAnimationImages(std::move(frames));
    m_playImageView->setAnimationDuration(1);
    m_playImageView->setAnimationRepeatCount(0);
    addSubview(m_playImageView);
    m_playButton = kit::ui::Button::create({ 4, 2, 32, 32 });
    addSubview(m_playButton);
    m_deleteButton = kit::ui::Button::create({ 67, 0, 23, 23 });
    m_deleteButton->setTitle("x");
    m_deleteButton->setTitleColor(Color::rgb255(174, 90, 117));
    addSubview(m_deleteButton);
}

void MailClipView::setSeconds(uint32_t seconds)
{
    setTitle(kit::format("   %ds", seconds));
}

void MailClipView::startPlayAnimation()
{
    m_playImageView->startAnimating();
}

void MailClipView::stopPlayAnimation()
{
    m_playImageView->stopAnimating();
}

bool MailClipView::isPlayAnimating() const
{
    return m_playImageView->isAnimating();
}

} // namespace zelmora
