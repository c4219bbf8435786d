/*
 * Lays out the panel's keys, draws their labels and passes taps and slides to the delegate. A
 * key's tag ties everything together: it picks the position, image and label, and is what the
 * delegate receives. The labels are painted by draw rather than held as subviews, so keys and text
 * both take their place from keyOrigin.
 */
#include "Chat/ChatMoreKeyboard.h"

#include "Chat/ChatPanelSlide.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/services/ImagePicker.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

#include <cmath>

namespace zelmora {

namespace {

constexpr double KEY_WIDTH = 57;
constexpr double KEY_HEIGHT = 59;
constexpr double MARGIN = 20;
constexpr double ROW_STEP = 100.5;
constexpr int KEYS_PER_ROW = 4;
constexpr int CAMERA_KEY = 2;
constexpr int PLACEHOLDER_KEY = 4;
constexpr double CAPTION_GAP = 4;
constexpr double DISABLED_ALPHA = 0.4;
// Indexed by tag, so the order must match the chat_k_ images and the tags that the delegate
// handles.
const char* const LABELS[ChatMoreKeyboard::KEY_COUNT] = { "chat_gift", "chat_photo", "select_pic_from_camera", "chat_bg", "chat_wait" };

} // namespace

std::shared_ptr<ChatMoreKeyboard> ChatMoreKeyboard::initWithShowView(const std::shared_ptr<kit::ui::View>& showView)
{
    auto keyboard = std::make_shared<ChatMoreKeyboard>(Private {}, showView);
    if (showView)
        showView->addSubview(keyboard);
    // The keys' handlers take a weak reference to the panel, which needs a shared owner, so this
    // cannot run in the constructor.
    keyboard->makeKeys();
    return keyboard;
}

ChatMoreKeyboard::ChatMoreKeyboard(Private, const std::shared_ptr<kit::ui::View>& showView)
    : m_showView(showView)
    , m_keyboardSize { showView ? showView->frame().width() : 0, HEIGHT }
{
    setFrame({ 0, showView ? showView->frame().height() : 0, m_keyboardSize.width, HEIGHT });
    setUserInteractionEnabled(true);
    setBackgroundColor(kit::ui::Color::whiteColor());
}

// At a width of 320 the gap is (320 - 40 - 228) / 3, about 17.3: key 1 starts at x 94.3, and key 4
// wraps to row 1, column 0, at (20, 115.5).
kit::ui::Point ChatMoreKeyboard::keyOrigin(int tag) const
{
    // Four keys with margins of 20 fill a row.
    double gap = (m_keyboardSize.width - 2 * MARGIN - KEYS_PER_ROW * KEY_WIDTH) / (KEYS_PER_ROW - 1);
    int row = tag / KEYS_PER_ROW;
    int column = tag % KEYS_PER_ROW;
    return { MARGIN + column * (gap + KEY_WIDTH), 15 + row * ROW_STEP };
}

void ChatMoreKeyboard::makeKeys()
{
    for (int tag = 0; tag < KEY_COUNT; ++tag) {
        auto key = kit::ui::Button::create({ keyOrigin(tag), { KEY_WIDTH, KEY_HEIGHT } });
        key->setTag(tag);
        key->setBackgroundImage(kit::ui::Image::imageNamed(kit::format("chat_k_%d", tag)));
        key->setAccessibilityLabel(kit::localized(LABELS[tag]));
        // The panel owns its keys, so a strong capture here would form a cycle and keep both
        // alive.
        key->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ChatMoreKeyboard>(), tag] {
            if (auto self = weak.lock())
                self->buttonAction(tag);
        });
        if (tag == CAMERA_KEY)
            key->setEnabled(kit::services::ImagePicker::isSourceTypeAvailable(kit::services::ImagePickerSourceType::Camera));
        // This leaves isEnabled true, so draw does not fade the placeholder's label.
        if (tag == PLACEHOLDER_KEY)
            key->setUserInteractionEnabled(false);
        addSubview(key);
        m_keys.push_back(std::move(key));
    }
}

// Each label is centred under its key and kept to its key's column, wrapping onto a second line
// rather than running into its neighbours; a disabled key's label is faded as the key is.
void ChatMoreKeyboard::draw(kit::ui::DrawingContext& context)
{
    auto font = kit::ui::Font::systemFont(13);
    const auto colour = kit::ui::Color::rgb255(174, 90, 117);
    // The distance between two key origins less the gap between captions: about 70.3 at a width of
    // 320, wider than the 57-point key.
    const double room = keyOrigin(1).x - keyOrigin(0).x - CAPTION_GAP;
    const double height = 2 * std::ceil(kit::ui::TextMeasurer::lineHeight(font));
    for (int tag = 0; tag < KEY_COUNT; ++tag) {
        auto origin = keyOrigin(tag);
        // A key not yet made counts as enabled, which keeps the index within m_keys.
        bool enabled = size_t(tag) >= m_keys.size() || m_keys[size_t(tag)]->isEnabled();
        context.setFillColor(enabled ? colour : colour.withAlphaComponent(DISABLED_ALPHA));
        context.drawText(kit::localized(LABELS[tag]),
            kit::ui::Rect { origin.x + KEY_WIDTH / 2 - room / 2, origin.y + KEY_HEIGHT + 10, room, height }, font,
            kit::ui::LineBreakMode::WordWrap, kit::ui::TextAlignment::Center);
    }
}

void ChatMoreKeyboard::buttonAction(int tag)
{
    // Holds the panel until the call returns, even if the delegate drops its last other reference.
    auto keepAlive = sharedSelf<ChatMoreKeyboard>();
    if (auto delegate = m_delegate.lock())
        delegate->chatMoreKeyboardClicked(*this, tag);
}

void ChatMoreKeyboard::show()
{
    auto keepAlive = sharedSelf<ChatMoreKeyboard>();
    // The delegate hears of the move before the slide starts, with the height the panel will
    // cover; hidden reports 0 in the same way.
    if (auto delegate = m_delegate.lock())
        delegate->chatMoreKeyboardWillShow(*this, static_cast<float>(HEIGHT));
    slideChatPanel(sharedSelf<View>(), m_showView, true);
}

void ChatMoreKeyboard::hidden()
{
    auto keepAlive = sharedSelf<ChatMoreKeyboard>();
    if (auto delegate = m_delegate.lock())
        delegate->chatMoreKeyboardWillHidden(*this, 0);
    slideChatPanel(sharedSelf<View>(), m_showView, false);
}

} // namespace zelmora
