/*
 * Puts a placeholder label behind the text of a text view. draw() makes the label when first
 * needed and refreshes its wording, while textChanged() switches its alpha between 1 and 0. Edits
 * reach textChanged() through a notification, and setText() calls it directly.
 */
#include "Common/ZMPlaceHolderTextView.h"

#include "kit/ui/Label.h"

namespace zelmora {

std::shared_ptr<ZMPlaceHolderTextView> ZMPlaceHolderTextView::create(kit::ui::Rect frame)
{
    auto view = std::make_shared<ZMPlaceHolderTextView>(Private {}, frame);
    // Done after construction because weakSelf() needs the shared owner, which does not exist yet
    // inside the constructor.
    view->observeTextChanges();
    return view;
}

ZMPlaceHolderTextView::ZMPlaceHolderTextView(Private, kit::ui::Rect frame)
    : TextView(frame)
{
}

void ZMPlaceHolderTextView::observeTextChanges()
{
    // Every text view posts the event; the handler only looks at this view's own text.
    m_textObserver = kit::NotificationCenter::defaultCenter().addObserver(kit::ui::TextViewTextDidChangeNotification,
        [weak = weakSelf<ZMPlaceHolderTextView>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->textChanged();
        });
}

void ZMPlaceHolderTextView::setText(std::string text)
{
    TextView::setText(std::move(text));
    textChanged();
}

void ZMPlaceHolderTextView::setContentInset(kit::ui::EdgeInsets insets)
{
    insets.top = 0;
    // The left and right insets pass through unchanged.
    if (insets.bottom > 8)
        insets.bottom = 0;
    TextView::setContentInset(insets);
}

void ZMPlaceHolderTextView::textChanged()
{
    // Before the first drawing there is no label to update; draw() then sets the right state
    // itself.
    if (m_placeholder.empty() || !m_placeHolderLabel)
        return;
    m_placeHolderLabel->setAlpha(text().empty() ? 1 : 0);
}

void ZMPlaceHolderTextView::makePlaceholderLabel()
{
    // Leaves 8 on each side; the height of 0 is replaced by sizeToFit() in draw(). Font and colour
    // are read just here, so they must be set before the first drawing.
    m_placeHolderLabel = kit::ui::Label::create({ 8, 8, bounds().width() - 16, 0 });
    m_placeHolderLabel->setLineBreakMode(kit::ui::LineBreakMode::WordWrap);
    m_placeHolderLabel->setNumberOfLines(0);
    m_placeHolderLabel->setFont(font());
    m_placeHolderLabel->setBackgroundColor(kit::ui::Color::clear());
    m_placeHolderLabel->setTextColor(m_placeholderColor);
    m_placeHolderLabel->setAlpha(0);
    m_placeHolderLabel->setTag(kPlaceholderTag);
    addSubview(m_placeHolderLabel);
    sendSubviewToBack(m_placeHolderLabel);
}

void ZMPlaceHolderTextView::draw(kit::ui::DrawingContext& context)
{
    if (!m_placeholder.empty()) {
        if (!m_placeHolderLabel)
            makePlaceholderLabel();
        // Set at each drawing, because setPlaceholder() merely stores the string; a new wording
        // appears when the view is next drawn.
        m_placeHolderLabel->setText(m_placeholder);
        m_placeHolderLabel->sizeToFit();
        sendSubviewToBack(m_placeHolderLabel);
        // This only shows the label; hiding it is left to textChanged().
        if (text().empty())
            m_placeHolderLabel->setAlpha(1);
    }
    TextView::draw(context);
}

} // namespace zelmora
