/*
 * Shows a title, an image and a background chosen by the control's state. The setters store
 * content per state, and refreshContent() copies what the present state shows into subviews that
 * are made when first needed, then asks for layout. layoutSubviews() first bounds the stored
 * pictures to the button's size, then places image and title side by side inside the content
 * insets. Anything that alters the state or its content has to go through refreshContent(), or the
 * subviews keep showing the old one.
 */
#include "kit/ui/Button.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeptImage.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit::ui {

std::shared_ptr<Button> Button::buttonWithType(ButtonType type)
{
    // The frame is empty, so pictures set before the button is sized are bounded again at layout.
    return std::make_shared<Button>(Rect {}, type);
}

std::shared_ptr<Button> Button::create(Rect frame)
{
    return std::make_shared<Button>(frame);
}

Button::Button(Rect frame, ButtonType type)
    : Control(frame)
    , m_type(type)
{
    setOpaque(false);
    Color normal = type == ButtonType::Custom ? Color::whiteColor() : Color::systemTintColor();
    // The normal entry is what other states fall back to, so this colour serves them until they
    // get their own.
    m_content[unsigned(ControlState::Normal)].titleColor = normal;
    if (type != ButtonType::Custom)
        m_content[unsigned(ControlState::Disabled)].titleColor = Color::lightGrayColor();
}

// Falls back field by field: a state with only its own title still takes the normal state's image.
// The state must match an entry exactly. A title set to an empty string counts as set, since the
// optional holds a value, and so hides the normal title in that state, while a null picture counts
// as unset and falls back.
template<typename Field>
auto Button::lookup(ControlState state, Field field) const -> std::remove_cvref_t<decltype(StateContent {}.*field)>
{
    auto isSet = [](const auto& value) { return bool(value); };
    auto found = m_content.find(unsigned(state));
    if (found != m_content.end() && isSet(found->second.*field))
        return found->second.*field;
    found = m_content.find(unsigned(ControlState::Normal));
    return found != m_content.end() ? found->second.*field : std::remove_cvref_t<decltype(StateContent {}.*field)> {};
}

void Button::setTitle(std::string title, ControlState state)
{
    m_content[unsigned(state)].title = std::move(title);
    refreshContent();
}

void Button::setTitleColor(Color color, ControlState state)
{
    m_content[unsigned(state)].titleColor = std::move(color);
    refreshContent();
}

void Button::setTitleShadowColor(Color color, ControlState state)
{
    m_content[unsigned(state)].titleShadowColor = std::move(color);
    refreshContent();
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state)
{
    // Bounded to the room the image can be drawn in, not to the whole button. Without a size yet
    // that room is empty, and fitStateImages() bounds the picture again at layout.
    m_content[unsigned(state)].image = KeptImage::bounded(image, imageRoom(image.get()));
    refreshContent();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state)
{
    // The background is drawn over the full bounds, so the content insets do not count here.
    m_content[unsigned(state)].backgroundImage = KeptImage::bounded(image, bounds().size);
    refreshContent();
}

std::string Button::titleForState(ControlState state) const
{
    return lookup(state, &StateContent::title).value_or("");
}

Color Button::titleColorForState(ControlState state) const
{
    return lookup(state, &StateContent::titleColor).value_or(Color::whiteColor());
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const
{
    return lookup(state, &StateContent::image);
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const
{
    return lookup(state, &StateContent::backgroundImage);
}

std::shared_ptr<Label> Button::titleLabel()
{
    // The member is set before refreshContent() runs; otherwise that would find no label and call
    // back here without end. A label asked for before there is a title starts out hidden.
    if (!m_titleLabel) {
        m_titleLabel = Label::create();
        m_titleLabel->setFont(Font::boldSystemFont(Font::buttonFontSize()));
        m_titleLabel->setTextAlignment(TextAlignment::Center);
        addSubview(m_titleLabel);
        refreshContent();
    }
    return m_titleLabel;
}

std::shared_ptr<ImageView> Button::imageView()
{
    // As with the label, the member has to be set before the refresh, which would otherwise come
    // back here.
    if (!m_imageView) {
        m_imageView = ImageView::create();
        addSubview(m_imageView);
        refreshContent();
    }
    return m_imageView;
}

void Button::stateDidChange()
{
    // The new state may select other entries for each part, so all of them are looked up again.
    refreshContent();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts)
{
    m_adjustsImageWhenDisabled = adjusts;
    refreshContent();
}

double Button::pictureAlpha(bool ownDisabledPicture) const
{
    constexpr double disabledAlpha = 0.4;
    // Only a picture borrowed from another state is dimmed; one set for the disabled state is
    // shown as it is.
    return !isEnabled() && m_adjustsImageWhenDisabled && !ownDisabledPicture ? disabledAlpha : 1;
}

// Brings the subviews in line with the present state. If one is missing, its getter creates it and
// calls this method again, and that inner call does the whole job, which is why the outer one
// returns at once. A button that has both a title and an image but no subviews yet passes through
// here three times: the first makes the label, the second the image view, and the third fills both
// in.
void Button::refreshContent()
{
    std::string title = currentTitle();
    if (!title.empty() && !m_titleLabel)
        return (void)titleLabel(); // Creating the label refreshes again.
    if (currentImage() && !m_imageView)
        return (void)imageView();
    if (m_titleLabel) {
        m_titleLabel->setText(title);
        m_titleLabel->setTextColor(currentTitleColor());
        m_titleLabel->setShadowColor(lookup(state(), &StateContent::titleShadowColor).value_or(Color::clear()));
        m_titleLabel->setHidden(title.empty());
    }
    // Searched directly rather than through lookup(), whose fallback would make a normal picture
    // pass for the disabled state's own and keep it from being dimmed.
    auto disabled = m_content.find(unsigned(ControlState::Disabled));
    const StateContent* own = disabled == m_content.end() ? nullptr : &disabled->second;
    if (m_imageView) {
        m_imageView->setImage(currentImage());
        m_imageView->setHidden(!currentImage());
        m_imageView->setAlpha(pictureAlpha(own && own->image));
    }
    auto background = currentBackgroundImage();
    // Made only once there is a background, and at index 0 so that it lies behind the title and
    // the image. Later states without a background hide it rather than remove it.
    if (background && !m_backgroundView) {
        m_backgroundView = ImageView::create();
        insertSubview(m_backgroundView, 0);
    }
    if (m_backgroundView) {
        m_backgroundView->setImage(background);
        m_backgroundView->setHidden(!background);
        m_backgroundView->setAlpha(pictureAlpha(own && own->backgroundImage));
    }
    // Another title or image can have another size, which moves both parts.
    setNeedsLayout();
}

void Button::setContentEdgeInsets(EdgeInsets insets)
{
    m_contentInsets = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets)
{
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

namespace {

// Edge insets narrow the room a title or an image is aligned in, as on the platform: a centred part
// moves by half the difference of opposite insets and an aligned one by the inset on its side, and it
// shrinks only where it no longer fits between them. A part that shrinks keeps its alignment in the
// narrowed room (a centred one stays centred between the insets), rather than keeping its old corner.
Rect placedWithInsets(const Rect& rect, const EdgeInsets& insets, Size room,
    ControlContentHorizontalAlignment horizontal, ControlContentVerticalAlignment vertical)
{
    // Insets wider than the room leave a width of 0, never a negative one.
    double width = std::min(rect.width(), std::max(0.0, room.width - insets.left - insets.right));
    double height = std::min(rect.height(), std::max(0.0, room.height - insets.top - insets.bottom));
    const double narrower = rect.width() - width;
    const double lower = rect.height() - height;
    // In a room of 100, a part 40 wide with a left inset of 10 keeps its width and moves right by
    // 5. With insets of 40 on both sides it shrinks to 20 and moves by 10, which keeps its centre
    // in place.
    double dx = (insets.left - insets.right + narrower) / 2;
    // For a right-aligned part the offset also makes up for the lost width: one that shrinks by 20
    // under a right inset of 40 moves by -20, so its right edge ends 40 further in.
    if (horizontal == ControlContentHorizontalAlignment::Left || horizontal == ControlContentHorizontalAlignment::Fill)
        dx = insets.left;
    else if (horizontal == ControlContentHorizontalAlignment::Right)
        dx = narrower - insets.right;
    // Any vertical alignment other than top or bottom is treated as centred.
    double dy = (insets.top - insets.bottom + lower) / 2;
    if (vertical == ControlContentVerticalAlignment::Top)
        dy = insets.top;
    else if (vertical == ControlContentVerticalAlignment::Bottom)
        dy = lower - insets.bottom;
    return { rect.x() + dx, rect.y() + dy, width, height };
}

} // namespace

Rect Button::contentRect() const
{
    return bounds().insetBy(m_contentInsets);
}

Size Button::imageRoom(const Image* image) const
{
    // Each side is limited on its own: a 100 by 40 image in a content of 60 by 60 gets 60 by 40.
    // Content insets larger than the button leave 0.
    Rect content = contentRect();
    if (!image || bounds().width() <= 0 || bounds().height() <= 0)
        return {};
    return { std::min(image->size().width, std::max(0.0, content.width())),
        std::min(image->size().height, std::max(0.0, content.height())) };
}

// Pictures set before the button had its size were kept for the whole screen.
void Button::fitStateImages()
{
    // Stores the newly bounded picture and tells whether it is a different object from the one
    // held before.
    auto refit = [](std::shared_ptr<Image>& image, Size drawn) {
        auto kept = KeptImage::bounded(image, drawn);
        return kept != std::exchange(image, kept);
    };
    bool changed = false;
    for (auto& [state, content] : m_content) {
        // The operator |= does not short-circuit, so every picture is refitted even after one has
        // changed.
        changed |= refit(content.image, imageRoom(content.image.get()));
        changed |= refit(content.backgroundImage, bounds().size);
    }
    // The views still hold the earlier pictures. They are set directly, because refreshContent()
    // would ask for another layout in the middle of this one.
    if (changed && m_imageView)
        m_imageView->setImage(currentImage());
    if (changed && m_backgroundView)
        m_backgroundView->setImage(currentBackgroundImage());
}

Size Button::titleSize() const
{
    std::string title = currentTitle();
    // A const method cannot create the label, so without one the title counts as having no size.
    if (title.empty() || !m_titleLabel)
        return {};
    // Practically unlimited room gives the title's natural size; layoutSubviews() narrows it
    // afterwards.
    return m_titleLabel->sizeThatFits({ 1e6, 1e6 });
}

void Button::layoutSubviews()
{
    // Comes first, so that the current image read below is the one kept for the present bounds.
    fitStateImages();
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    Rect content = contentRect();
    auto image = currentImage();
    Size imageSize = image ? image->size() : Size {};
    // An image larger than the content shrinks to it and is placed as that size: aligned as its full
    // size, it would hang off the button's top left.
    imageSize.width = std::min(imageSize.width, std::max(0.0, content.width()));
    imageSize.height = std::min(imageSize.height, std::max(0.0, content.height()));
    Size textSize = titleSize();
    // The title's insets widen or narrow its room beside the image: a caption set under its picture
    // by a negative left inset has the picture's width back.
    const double titleRoom = content.width() - imageSize.width - m_titleInsets.left - m_titleInsets.right;
    // In a content 100 wide with a 30 wide image, a left inset of -30 gives the title 100 - 30 +
    // 30 = 100 of room, where it would have 70 without insets.
    textSize.width = std::min(textSize.width, std::max(0.0, titleRoom));
    double total = imageSize.width + textSize.width;
    // Image and title are aligned as one block, image first. In a content 100 wide, an image of 20
    // and a title of 40 start at 20, and the title at 40.
    double x = content.x() + (content.width() - total) / 2;
    switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Left:
        x = content.x();
        break;
    case ControlContentHorizontalAlignment::Right:
        x = content.maxX() - total;
        break;
    case ControlContentHorizontalAlignment::Fill:
        x = content.x();
        // The title takes all the width the image leaves, even beyond its natural size, and its
        // own alignment places the text within it.
        textSize.width = std::max(0.0, content.width() - imageSize.width);
        break;
    case ControlContentHorizontalAlignment::Center:
        break;
    }
    // Image and title are placed vertically each by its own height, so a centred pair shares its
    // middle line rather than its top.
    auto verticalOrigin = [&](double height) {
        switch (contentVerticalAlignment()) {
        case ControlContentVerticalAlignment::Top:
            return content.y();
        case ControlContentVerticalAlignment::Bottom:
            return content.maxY() - height;
        default:
            return content.y() + (content.height() - height) / 2;
        }
    };
    auto horizontal = contentHorizontalAlignment();
    auto vertical = contentVerticalAlignment();
    if (m_imageView) {
        Rect imageFrame { x, verticalOrigin(imageSize.height), imageSize.width, imageSize.height };
        // The image's insets are measured against the whole content, the title's below against
        // what is left beside the image.
        m_imageView->setFrame(placedWithInsets(imageFrame, m_imageInsets, content.size, horizontal, vertical));
    }
    if (m_titleLabel) {
        Rect titleFrame { x + imageSize.width, verticalOrigin(textSize.height), textSize.width, textSize.height };
        Size room { std::max(0.0, content.width() - imageSize.width), content.height() };
        Rect placed = placedWithInsets(titleFrame, m_titleInsets, room, horizontal, vertical);
        // Insets that leave less than a line's height would cut the letters' descenders: the title
        // keeps its line whole, centred where the insets left it, reaching into the insets.
        double line = std::min(textSize.height, std::ceil(TextMeasurer::lineHeight(m_titleLabel->font())));
        // A title 20 high squeezed to 12 at y 10 goes to y 6 with its 20 back, so its middle stays
        // at 16.
        if (placed.height() < line)
            placed = { placed.x(), placed.y() + (placed.height() - line) / 2, placed.width(), line };
        m_titleLabel->setFrame(placed);
    }
}

Size Button::sizeThatFits(Size) const
{
    // The offered size is ignored. The background sets a minimum before the content insets are
    // added: an image of 20 by 20 beside a title of 50 by 18 needs 70 by 20, a background of 80 by
    // 30 raises that to 80 by 30, and insets of 5 all round make it 90 by 40. Title and image
    // insets do not count.
    auto image = currentImage();
    Size imageSize = image ? image->size() : Size {};
    Size textSize = titleSize();
    Size size { imageSize.width + textSize.width, std::max(imageSize.height, textSize.height) };
    if (auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return { size.width + m_contentInsets.left + m_contentInsets.right,
        size.height + m_contentInsets.top + m_contentInsets.bottom };
}

std::string Button::accessibilityLabel() const
{
    auto label = View::accessibilityLabel();
    // A label set explicitly wins; otherwise the title of the present state is read out, so it
    // changes with the state.
    return label.empty() ? currentTitle() : label;
}

std::vector<std::string> Button::debugAttributes() const
{
    std::vector<std::string> words;
    std::string title = currentTitle();
    if (!title.empty())
        words.push_back(quotedText(title));
    if (currentImage())
        words.push_back("image");
    auto base = Control::debugAttributes();
    // The control's own words follow the title and the image mark.
    words.insert(words.end(), base.begin(), base.end());
    return words;
}

bool Button::isInternalSubview(const View& view) const
{
    // Compares addresses, so a subview not made yet, being null, matches nothing. A new helper
    // subview has to be added here to count as the button's own.
    return &view == m_titleLabel.get() || &view == m_imageView.get() || &view == m_backgroundView.get();
}

} // namespace kit::ui
