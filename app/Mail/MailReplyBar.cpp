/*
 * Builds the reply bar's controls once, at fixed offsets from the width it is given, and then
 * switches between two layouts by hiding views. In typing mode the text box and the gift button
 * are visible. In recording mode the record button takes the room of both. The hidden flag of the
 * text box is the only record of the mode. Showing, measuring and restoring all work on the
 * controls that the build step makes, so that step comes first.
 */
#include "Mail/MailReplyBar.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/TextView.h"

#include <cmath>

namespace zelmora {

using kit::ui::AutoresizingMask;
using kit::ui::Button;
using kit::ui::Image;

std::shared_ptr<MailReplyBar> MailReplyBar::create(double width)
{
    // The constructor only sets the 50-point frame; the controls exist once build has run, so
    // callers get a bar through here.
    auto bar = std::make_shared<MailReplyBar>(Private {}, width);
    bar->build(width);
    return bar;
}

MailReplyBar::MailReplyBar(Private, double width)
    : kit::ui::ImageView(kit::ui::Rect { 0, 0, width, 50 })
{
}

void MailReplyBar::build(double width)
{
    setImage(Image::imageNamed("quick_send_normal")->stretchableImageWithLeftCapWidth(160, 25));
    // Image views ignore touches by default, which would leave the buttons and the text box inside
    // dead.
    setUserInteractionEnabled(true);
    // The fixed bottom margin keeps the bar at the lower edge when its parent changes height.
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);

    m_switchButton = Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_switchButton->setFrame({ 5, 7, 37, 37 });
    m_switchButton->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    m_switchButton->setImage(Image::imageNamed("voice"));
    addSubview(m_switchButton);

    m_replyField = kit::ui::TextView::create({ 50, 7, width - 100, kMinTextHeight });
    // Only the height flexes, so a taller bar gives its extra points to the text box while the
    // buttons stay centred by their flexible margins.
    m_replyField->setAutoresizingMask(AutoresizingMask::FlexibleHeight);
    m_replyField->setFont(kit::ui::Font::systemFont(14));
    m_replyField->setTag(kReplyFieldTag);
    m_replyField->setReturnKeyType(kit::ui::ReturnKeyType::Send);
    m_replyField->setScrollEnabled(false);
    m_replyField->setEnablesReturnKeyAutomatically(true);
    m_replyField->setContentInset({});
    m_replyField->setShowsHorizontalScrollIndicator(false);
    m_replyField->layer().setBorderColor(kit::ui::Color::lightGrayColor());
    m_replyField->layer().setBorderWidth(1);
    m_replyField->layer().setCornerRadius(5);
    addSubview(m_replyField);

    m_quickSendBtn = Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_quickSendBtn->setFrame({ width - 42, 7, 37, 37 });
    m_quickSendBtn->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    m_quickSendBtn->setTitleColor(kit::ui::Color::whiteColor());
    addSubview(m_quickSendBtn);
    restoreGiftButton();

    m_recordButton = Button::buttonWithType(kit::ui::ButtonType::Custom);
    // Spans the text box and the gift button: at width 320 it runs from 50 to 315, where the box
    // covers 50 to 270 and the gift button 278 to 315.
    m_recordButton->setFrame({ 50, 7, width - 55, kMinTextHeight });
    m_recordButton->setTitle(kit::localized("chat_record"));
    m_recordButton->setTitle(kit::localized("chat_recording"), kit::ui::ControlState::Highlighted);
    m_recordButton->setTitleColor(kit::ui::Color::black());
    m_recordButton->titleLabel()->setFont(kit::ui::Font::systemFont(14));
    m_recordButton->setBackgroundImage(Image::imageNamed("record_btn.png")->stretchableImageWithLeftCapWidth(50, 10));
    m_recordButton
        ->setBackgroundImage(Image::imageNamed("record_btn_pressed.png")->stretchableImageWithLeftCapWidth(50, 10),
            kit::ui::ControlState::Highlighted);
    m_recordButton->setTag(kRecordButtonTag);
    m_recordButton->setHidden(true);
    addSubview(m_recordButton);
}

void MailReplyBar::restoreGiftButton()
{
    m_quickSendBtn->setTag(kGiftButtonTag);
    m_quickSendBtn->setBackgroundImage(Image::imageNamed("mail_gift_btn"));
}

bool MailReplyBar::isRecordingMode() const
{
    // Derived from the text box, so hiding that box anywhere else would also change the mode
    // reported here.
    return m_replyField->isHidden();
}

void MailReplyBar::showRecordingMode(bool recording)
{
    m_replyField->setHidden(recording);
    m_quickSendBtn->setHidden(recording);
    m_recordButton->setHidden(!recording);
    // The icon stands for the mode a tap leads to, not the current one.
    m_switchButton->setImage(Image::imageNamed(recording ? "write.png" : "voice.png"));
}

int MailReplyBar::measureHeightOfUITextView() const
{
    const auto& textView = *m_replyField;
    // Up to 6.1 the box's own content size is used, cut to whole points; later systems measure the
    // text instead.
    if (kit::ui::foundationVersionNumber() <= kit::ui::FoundationVersionNumber6_1)
        return static_cast<int>(textView.contentSize().height);
    auto text = textView.text();
    if (!text.empty() && text.back() == '\n')
        text += "-"; // So that the empty last line counts.
    auto insets = textView.contentInset();
    // Text wraps inside the insets, so measuring at the full frame width could count too few
    // lines.
    double width = textView.frame().width() - insets.left - insets.right - 2 * kit::ui::TextView::textInset;
    auto size =
        kit::ui::TextMeasurer::sizeOfText(text, textView.font(), { width, 0 }, kit::ui::LineBreakMode::WordWrap);
    // Rounds up before adding the insets, so a text height of 33.4 counts as 34 and the last line
    // is not clipped. The result is not held to kMinTextHeight or kMaxTextHeight; that is left to
    // the caller.
    return static_cast<int>(std::ceil(size.height) + 2 * kit::ui::TextView::textInset + insets.top + insets.bottom);
}

} // namespace zelmora
