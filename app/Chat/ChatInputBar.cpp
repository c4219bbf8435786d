#include "Chat/ChatInputBar.h"

#include "Common/ZMPlaceHolderTextView.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

namespace {

using kit::ui::AutoresizingMask;
using kit::ui::Image;

std::shared_ptr<Image> stretched(const char* name, int left, int top)
{
    return Image::imageNamed(name)->stretchableImageWithLeftCapWidth(left, top);
}

std::shared_ptr<kit::ui::Button> roundButton(kit::ui::Rect frame, int tag)
{
    auto button = kit::ui::Button::create(frame);
    button->setTag(tag);
    return button;
}

} // namespace

std::shared_ptr<ChatInputBar> ChatInputBar::create(double width, double height)
{
    auto bar = std::make_shared<ChatInputBar>(Private {}, width, height);
    bar->makeSubviews(width);
    bar->makeButtons(width);
    return bar;
}

ChatInputBar::ChatInputBar(Private, double width, double height)
    : View({ 0, height - HEIGHT, width, HEIGHT })
{
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    setClipsToBounds(false);
}

void ChatInputBar::makeSubviews(double width)
{
    auto background = kit::ui::ImageView::create(stretched("quick_send_normal.png", 13, 22));
    background->setFrame({ 0, 0, width, HEIGHT });
    background->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    addSubview(background);

    m_textBackground = kit::ui::ImageView::create(stretched("textview.png", 13, 22));
    m_textBackground->setFrame({ 48, 5, width - 136, TEXT_HEIGHT });
    m_textBackground->setTag(TEXT_BACKGROUND_TAG);
    m_textBackground->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    addSubview(m_textBackground);

    m_textView = ZMPlaceHolderTextView::create({ 47, 5, width - 136, TEXT_HEIGHT });
    m_textView->setTag(TEXT_VIEW_TAG);
    m_textView->setReturnKeyType(kit::ui::ReturnKeyType::Send);
    m_textView->setEnablesReturnKeyAutomatically(true);
    m_textView->setScrollEnabled(false);
    m_textView->setFont(kit::ui::Font::systemFont(13));
    m_textView->setContentInset({});
    m_textView->setShowsHorizontalScrollIndicator(false);
    m_textView->setBackgroundColor(kit::ui::Color::clear());
    m_textView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    addSubview(m_textView);
}

void ChatInputBar::makeButtons(double width)
{
    m_voiceButton = roundButton({ 5, 5, 37, 37 }, VOICE_BUTTON_TAG);
    m_voiceButton->setImage(Image::imageNamed("voice.png"));
    addSubview(m_voiceButton);

    m_recordButton = roundButton({ 48, 5, width - 136, TEXT_HEIGHT }, RECORD_BUTTON_TAG);
    m_recordButton->setHidden(true);
    m_recordButton->setTitle(kit::localized("chat_record"));
    m_recordButton->setTitle(kit::localized("chat_recording"), kit::ui::ControlState::Highlighted);
    m_recordButton->setTitleColor(kit::ui::Color::black());
    m_recordButton->titleLabel()->setFont(kit::ui::Font::systemFont(14));
    m_recordButton->setBackgroundImage(stretched("record_btn.png", 50, 10));
    m_recordButton->setBackgroundImage(stretched("record_btn_pressed.png", 50, 10), kit::ui::ControlState::Highlighted);
    m_recordButton->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    addSubview(m_recordButton);

    m_emotionButton = roundButton({ width - 84, 5, 37, 37 }, EMOTICON_BUTTON_TAG);
    m_emotionButton->setImage(Image::imageNamed("emotion"));
    m_emotionButton->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin);
    addSubview(m_emotionButton);

    m_addButton = roundButton({ width - 42, 5, 37, 37 }, ADD_BUTTON_TAG);
    m_addButton->setBackgroundImage(Image::imageNamed("add"));
    m_addButton->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin);
    addSubview(m_addButton);
}

void ChatInputBar::showInputs(bool voiceMode, bool emoticonPanelChosen)
{
    m_textView->setHidden(voiceMode);
    m_textBackground->setHidden(voiceMode);
    m_recordButton->setHidden(!voiceMode);
    m_voiceButton->setImage(Image::imageNamed(voiceMode ? "write" : "voice"));
    m_emotionButton->setImage(Image::imageNamed(emoticonPanelChosen ? "keyboard" : "emotion"));
}

void ChatInputBar::allowOnlyText()
{
    for (const auto& button : { m_voiceButton, m_emotionButton, m_addButton })
        button->setEnabled(false);
}

} // namespace zelmora
