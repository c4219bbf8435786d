/*
 * Paints a rounded button with a gradient or flat fill, a border, an optional image or badge at
 * the right and a centred title. A numbered style presets the colours, and setters then replace
 * single values. Colours, texts and images have a normal and a highlighted variant, and the
 * ...AccordingToCurrentState methods choose between them at drawing time. A state change therefore
 * needs only a redraw, which stateDidChange requests.
 */
#include "Common/NVUIGradientButton.h"

#include "kit/media/Image.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Device.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <cstdlib>

namespace zelmora {

using kit::ui::Color;
using kit::ui::ControlState;
using kit::ui::Rect;

namespace {

const kit::ui::Font kTitleFont = kit::ui::Font::boldSystemFont(14);
constexpr double kGradientStep = 50.0 / 255;

bool hasHighlightOrSelection(ControlState state)
{
    return kit::ui::hasAny(state, ControlState::Highlighted | ControlState::Selected);
}

// The badge's font: the platform's rounded face from version 6 on, the system font before.
kit::ui::Font badgeFont()
{
    // The conversion stops at the first character that does not fit a number: "6.1.3" reads as
    // 6.1. A text without a leading number reads as 0 and gets the system font.
    double version = std::strtod(kit::ui::Device::currentDevice().systemVersion().c_str(), nullptr);
    if (version >= 6.0)
        return kit::ui::Font::fontWithName("AppleSDGothicNeo-Medium", 14);
    return kit::ui::Font::systemFont(14);
}

Color shifted(const Color& tint, double step)
{
    // Channels are held within 0 to 1: 220/255 plus the step of 50/255 would be 270/255 and
    // becomes 1, while minus the step it is 170/255.
    auto channel = [step](double value) { return std::clamp(value + step, 0.0, 1.0); };
    return Color::rgb(channel(tint.red), channel(tint.green), channel(tint.blue), tint.alpha);
}

} // namespace

std::shared_ptr<NVUIGradientButton> NVUIGradientButton::create(Rect frame, int style, double cornerRadius,
    double borderWidth, Text text)
{
    return std::make_shared<NVUIGradientButton>(Private {}, frame, style, cornerRadius, borderWidth, std::move(text));
}

std::shared_ptr<NVUIGradientButton> NVUIGradientButton::create(Rect frame, double cornerRadius, double borderWidth,
    Text text)
{
    return create(frame, 1, cornerRadius, borderWidth, std::move(text));
}

std::shared_ptr<NVUIGradientButton> NVUIGradientButton::create(Rect frame, int style)
{
    // The short factories fill in style 1, radius 10, border 2 and no text, and all end in the
    // full one above.
    return create(frame, style, 10, 2, std::nullopt);
}

std::shared_ptr<NVUIGradientButton> NVUIGradientButton::create(Rect frame)
{
    return create(frame, 1, 10, 2, std::nullopt);
}

NVUIGradientButton::NVUIGradientButton(Private, Rect frame, int style, double cornerRadius, double borderWidth,
    Text text)
    : Control(frame)
    , m_style(style)
    , m_cornerRadius(cornerRadius)
    , m_borderWidth(borderWidth)
    , m_text(std::move(text))
{
    performDefaultInit();
    updateAccordingToStyle();
}

void NVUIGradientButton::performDefaultInit()
{
    // The highlighted and disabled titles start as copies, so a later setText: leaves them behind.
    m_highlightedText = m_text;
    m_disabledText = m_text;
    // drawTitle paints the title itself with kTitleFont and takes only the shadow offset from this
    // label.
    m_titleLabel = kit::ui::Label::create();
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setMinimumFontSize(12);
    m_titleLabel->setShadowOffset({ 0, -1 });
    m_titleLabel->setFont(kTitleFont);
    m_titleLabel->setBackgroundColor(Color::clear());
    setOpaque(false);
    setBackgroundColor(Color::clear());
}

// A known style overwrites all eight colours, including ones set by hand, so custom colours must
// be set after the style. Any other number leaves the colours as they are and asks for no redraw.
void NVUIGradientButton::updateAccordingToStyle()
{
    switch (m_style) {
    case 1:
        m_tintColor = Color::rgb255(220, 220, 220);
        m_highlightedTintColor = Color::rgb255(0, 157, 255);
        m_borderColor = Color::darkGrayColor();
        m_highlightedBorderColor = Color::whiteColor();
        m_textColor = Color::black();
        m_highlightedTextColor = Color::whiteColor();
        m_textShadowColor = Color::clear();
        m_highlightedTextShadowColor = Color::darkGrayColor();
        break;
    case 2:
    case 3: {
        // Styles 2 and 3 differ only in the opacity of their two fills; border and text stay
        // opaque in both.
        double alpha = m_style == 2 ? 1 : 0.7;
        m_tintColor = Color::black().withAlphaComponent(alpha);
        m_highlightedTintColor = Color::rgb255(3, 112, 236, alpha);
        m_borderColor = Color::whiteColor();
        m_highlightedBorderColor = Color::whiteColor();
        m_textColor = Color::whiteColor();
        m_highlightedTextColor = Color::whiteColor();
        m_textShadowColor = Color::clear();
        m_highlightedTextShadowColor = Color::clear();
        break;
    }
    default:
        return;
    }
    setNeedsDisplay();
}

void NVUIGradientButton::setStyle(int style)
{
    // Setting the same style again returns here, which keeps colours customised since then.
    if (m_style == style)
        return;
    m_style = style;
    updateAccordingToStyle();
}

// Tells whether the button is now in the state a variant belongs to. Normal must match exactly, so
// a disabled or pressed button does not count as normal.
bool NVUIGradientButton::isInUse(Use use) const
{
    switch (use) {
    case Use::Normal:
        return state() == ControlState::Normal;
    case Use::HighlightedOrSelected:
        return isHighlightedOrSelected();
    case Use::Disabled:
        return !isEnabled();
    }
    return false;
}

// Shared by the setters of the state variants: an equal value changes nothing, a new one is stored
// in any state, and the redraw is requested only if isInUse agrees. Images are compared by
// pointer, so the same image object counts as unchanged whatever happened to its contents.
template<typename T>
void NVUIGradientButton::assign(T& field, T value, Use use)
{
    if (field == value)
        return;
    field = std::move(value);
    if (isInUse(use))
        setNeedsDisplay();
}

void NVUIGradientButton::setTintColor(OptionalColor color) { assign(m_tintColor, std::move(color), Use::Normal); }
void NVUIGradientButton::setHighlightedTintColor(OptionalColor color)
{
    assign(m_highlightedTintColor, std::move(color), Use::HighlightedOrSelected);
}
void NVUIGradientButton::setBorderColor(OptionalColor color) { assign(m_borderColor, std::move(color), Use::Normal); }
void NVUIGradientButton::setHighlightedBorderColor(OptionalColor color)
{
    assign(m_highlightedBorderColor, std::move(color), Use::HighlightedOrSelected);
}
void NVUIGradientButton::setTextColor(OptionalColor color) { assign(m_textColor, std::move(color), Use::Normal); }
void NVUIGradientButton::setHighlightedTextColor(OptionalColor color)
{
    assign(m_highlightedTextColor, std::move(color), Use::HighlightedOrSelected);
}
void NVUIGradientButton::setTextShadowColor(OptionalColor color)
{
    assign(m_textShadowColor, std::move(color), Use::Normal);
}
void NVUIGradientButton::setHighlightedTextShadowColor(OptionalColor color)
{
    assign(m_highlightedTextShadowColor, std::move(color), Use::HighlightedOrSelected);
}
void NVUIGradientButton::setText(Text text) { assign(m_text, std::move(text), Use::Normal); }
void NVUIGradientButton::setHighlightedText(Text text)
{
    assign(m_highlightedText, std::move(text), Use::HighlightedOrSelected);
}
void NVUIGradientButton::setDisabledText(Text text) { assign(m_disabledText, std::move(text), Use::Disabled); }

void NVUIGradientButton::setSubText(Text text)
{
    m_subText = std::move(text);
    // The badge text has no variants and is drawn in every state, so the redraw does not depend on
    // the state.
    setNeedsDisplay();
}

void NVUIGradientButton::setRightAccessoryImage(std::shared_ptr<kit::ui::Image> image)
{
    assign(m_rightAccessoryImage, std::move(image), Use::Normal);
}

void NVUIGradientButton::setRightHighlightedAccessoryImage(std::shared_ptr<kit::ui::Image> image)
{
    assign(m_rightHighlightedAccessoryImage, std::move(image), Use::HighlightedOrSelected);
}

// Sends a value to one of two setters. Normal is matched exactly, the other case by either flag,
// so Highlighted combined with Disabled reaches the highlighted setter. Disabled alone sets
// nothing, as these properties have no disabled variant.
void NVUIGradientButton::setForState(ControlState state, const std::function<void()>& normal,
    const std::function<void()>& highlighted)
{
    if (state == ControlState::Normal)
        normal();
    else if (hasHighlightOrSelection(state))
        highlighted();
}

void NVUIGradientButton::setTintColor(OptionalColor color, ControlState state)
{
    setForState(state, [&] { setTintColor(color); }, [&] { setHighlightedTintColor(color); });
}

void NVUIGradientButton::setBorderColor(OptionalColor color, ControlState state)
{
    setForState(state, [&] { setBorderColor(color); }, [&] { setHighlightedBorderColor(color); });
}

void NVUIGradientButton::setTextColor(OptionalColor color, ControlState state)
{
    setForState(state, [&] { setTextColor(color); }, [&] { setHighlightedTextColor(color); });
}

void NVUIGradientButton::setTextShadowColor(OptionalColor color, ControlState state)
{
    setForState(state, [&] { setTextShadowColor(color); }, [&] { setHighlightedTextShadowColor(color); });
}

void NVUIGradientButton::setRightAccessoryImage(std::shared_ptr<kit::ui::Image> image, ControlState state)
{
    setForState(state, [&] { setRightAccessoryImage(image); }, [&] { setRightHighlightedAccessoryImage(image); });
}

// The tests are independent here, unlike in setForState: Disabled combined with Highlighted sets
// both of those texts.
void NVUIGradientButton::setText(Text text, ControlState state)
{
    if (state == ControlState::Normal)
        setText(text);
    if (kit::ui::hasAny(state, ControlState::Disabled))
        setDisabledText(text);
    if (hasHighlightOrSelection(state))
        setHighlightedText(text);
}

bool NVUIGradientButton::isHighlightedOrSelected() const
{
    return hasHighlightOrSelection(state());
}

Color NVUIGradientButton::tintColorAccordingToCurrentState() const
{
    // The highlighted tint is used while pressed even when unset: the fill is then clear.
    const auto& tint = isHighlightedOrSelected() ? m_highlightedTintColor : m_tintColor;
    return tint.value_or(Color::clear());
}

NVUIGradientButton::OptionalColor NVUIGradientButton::borderColorAccordingToCurrentState() const
{
    // An unset highlighted border falls back to the normal one, whereas an unset highlighted tint
    // does not.
    return isHighlightedOrSelected() && m_highlightedBorderColor ? m_highlightedBorderColor : m_borderColor;
}

NVUIGradientButton::OptionalColor NVUIGradientButton::textColorAccordingToCurrentState() const
{
    auto color = isHighlightedOrSelected() && m_highlightedTextColor ? m_highlightedTextColor : m_textColor;
    // The local copy is dimmed, so the stored colour survives being disabled. The alpha is
    // replaced rather than scaled: 0.8 and 1 both become 0.5.
    if (color && !isEnabled())
        color->alpha = 0.5;
    return color;
}

NVUIGradientButton::OptionalColor NVUIGradientButton::textShadowColorAccordingToCurrentState() const
{
    return isHighlightedOrSelected() && m_highlightedTextShadowColor ? m_highlightedTextShadowColor : m_textShadowColor;
}

NVUIGradientButton::Text NVUIGradientButton::textAccordingToCurrentState() const
{
    // The disabled text takes precedence over the highlighted one. Without it, a disabled button
    // goes through the same choice as an enabled one.
    if (!isEnabled() && m_disabledText)
        return m_disabledText;
    return isHighlightedOrSelected() && m_highlightedText ? m_highlightedText : m_text;
}

std::shared_ptr<kit::ui::Image> NVUIGradientButton::rightAccessoryImageAccordingToCurrentState() const
{
    if (isHighlightedOrSelected() && m_rightHighlightedAccessoryImage)
        return m_rightHighlightedAccessoryImage;
    return m_rightAccessoryImage;
}

kit::ui::Gradient NVUIGradientButton::newGradientAccordingToCurrentState() const
{
    // The three stops run from lighter through the tint to darker with the same alpha. The grey
    // 220 of style 1 gives 255, 220 and 170, and a clear tint stays invisible in all three.
    auto tint = tintColorAccordingToCurrentState();
    return kit::ui::Gradient::withColors({ shifted(tint, kGradientStep), Color::rgb(tint.red, tint.green, tint.blue,
        tint.alpha), shifted(tint, -kGradientStep) });
}

// Paints from back to front: fill, accessory image, border, badge, title. The image and the badge
// are drawn before the title because their left edges set how wide it may be.
void NVUIGradientButton::draw(kit::ui::DrawingContext& context)
{
    Rect bounds = this->bounds();
    auto outline = kit::ui::Path::roundedRect(bounds, m_cornerRadius);
    double inset = m_borderWidth + 1;
    // The saved state is restored at the end, which drops the clip as well as the shadow that
    // drawTitle sets.
    context.saveGState();
    context.clipToPath(outline);
    if (m_gradientEnabled) {
        context.drawLinearGradient(newGradientAccordingToCurrentState(), { bounds.midX(), 0 },
            { bounds.midX(), bounds.maxY() });
    } else {
        context.setFillColor(tintColorAccordingToCurrentState());
        context.fillPath(outline);
    }
    Rect title = bounds.insetBy(inset, inset);
    Rect accessory = drawAccessoryImage(context, inset);
    // The title ends where the image begins: in a button 100 wide with inset 3, an image 20 wide
    // starts at 77 and leaves the title 74 points.
    if (!accessory.isEmpty())
        title.size.width = accessory.minX() - title.minX();
    if (m_borderWidth > 0) {
        context.setStrokeColor(borderColorAccordingToCurrentState().value_or(Color::clear()));
        context.setLineWidth(m_borderWidth);
        // The stroke is centred on the same outline that clips the drawing, so only its inner half
        // shows: a border of 2 appears 1 point wide.
        context.strokePath(outline);
    }
    // A badge measures the title's width anew from its own left edge, replacing the limit set by
    // the image.
    if (auto badge = drawBadge(context))
        title.size.width = badge->minX() - title.minX();
    drawTitle(context, title);
    context.restoreGState();
}

Rect NVUIGradientButton::drawAccessoryImage(kit::ui::DrawingContext& context, double inset)
{
    auto image = rightAccessoryImageAccordingToCurrentState();
    // The height is a divisor below, so an image without height must stop here. The empty
    // rectangle tells draw to leave the title its full width.
    if (!image || image->size().height <= 0)
        return {};
    Rect bounds = this->bounds();
    auto size = image->size();
    // The image is only ever shrunk, keeping its proportions: 40 by 60 in a button 36 high with
    // inset 3 gets height 30 and width 30 * 40 / 60 = 20.
    double height = std::min(size.height, bounds.height() - 2 * inset);
    double width = height * size.width / size.height;
    Rect rect { bounds.maxX() - inset - width, (bounds.height() - height) / 2, width, height };
    context.drawImage(image, rect);
    return rect;
}

std::optional<Rect> NVUIGradientButton::drawBadge(kit::ui::DrawingContext& context)
{
    if (!m_subText)
        return std::nullopt;
    auto font = badgeFont();
    auto textSize = kit::ui::TextMeasurer::sizeOfText(*m_subText, font);
    Rect bounds = this->bounds();
    double height = bounds.height() - 2;
    // Short text gets 6 points of padding, longer text half the badge height, and the badge is
    // never narrower than it is high. At height 30, text 12 wide gives 18, raised to 30, which the
    // corner radius turns into a circle; text 40 wide gives 55.
    double width = textSize.width + (textSize.width <= height ? 6 : height / 2);
    width = std::max(width, height);
    Rect badge { bounds.maxX() - 1 - width, 1, width, height };
    context.setFillColor(Color::whiteColor());
    context.fillPath(kit::ui::Path::roundedRect(badge, height / 2));
    // The text takes the normal tint even while the button is pressed, against a badge that stays
    // white.
    context.setFillColor(m_tintColor.value_or(Color::clear()));
    Rect textRect { badge.minX(), badge.midY() - textSize.height / 2, badge.width(), textSize.height };
    context.drawText(*m_subText, textRect, font, kit::ui::LineBreakMode::Clip, kit::ui::TextAlignment::Center);
    return badge;
}

void NVUIGradientButton::drawTitle(kit::ui::DrawingContext& context, Rect rect)
{
    auto text = textAccordingToCurrentState();
    if (!text || text->empty())
        return;
    auto mode = kit::ui::LineBreakMode::TruncatingMiddle;
    // The text is measured within the available size, so the centring below uses the height it
    // really takes there.
    auto size = kit::ui::TextMeasurer::sizeOfText(*text, kTitleFont, rect.size, mode);
    Rect centred { rect.minX(), rect.midY() - size.height / 2, rect.width(), size.height };
    // The shadow is set last, after the fill, border and badge, so that it falls on the title
    // alone.
    context.setShadowWithColor(m_titleLabel->shadowOffset(), 0, textShadowColorAccordingToCurrentState());
    context.setFillColor(textColorAccordingToCurrentState().value_or(Color::black()));
    context.drawText(*text, centred, kTitleFont, mode, kit::ui::TextAlignment::Center);
}

bool NVUIGradientButton::continueTrackingWithTouch(kit::ui::Touch& touch)
{
    // Exactly while inside, not within the platform's looser touch slop.
    setHighlighted(bounds().contains(touch.locationInView(this)));
    // Tracking goes on after the finger leaves, so sliding back inside highlights the button
    // again.
    return true;
}

void NVUIGradientButton::stateDidChange()
{
    Control::stateDidChange();
    // The setters redraw only for changed values, so a press, release or disabling needs its own
    // request here to bring in the other variants.
    setNeedsDisplay();
}

std::string NVUIGradientButton::accessibilityLabel() const
{
    // This is the title as drawn in the current state, so a disabled or highlighted text is the
    // one reported. The badge text is not part of it.
    return textAccordingToCurrentState().value_or("");
}

unsigned NVUIGradientButton::accessibilityTraits() const
{
    // The traits are flags added together, and a button that is merely pressed also reports itself
    // as selected.
    unsigned traits = TraitButton;
    if (isHighlightedOrSelected())
        traits |= TraitSelected;
    if (!isEnabled())
        traits |= TraitNotEnabled;
    return traits;
}

} // namespace zelmora
