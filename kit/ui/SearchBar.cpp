/*
 * Wraps a text field and a cancel button and passes their events on to the bar's own delegate.
 * ensureParts builds both together, once: create calls it straight away, and a bar constructed
 * directly gets them at its first layout or the first call that needs the field. Events arrive
 * through the TextFieldDelegate methods and two control targets, and go out with the bar in the
 * field's place. The delegate is held weakly, so each callback locks it before use.
 */
#include "kit/ui/SearchBar.h"

#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

namespace kit::ui {

namespace {

constexpr double fieldMargin = 8;
constexpr double cancelWidth = 60;

} // namespace

std::shared_ptr<SearchBar> SearchBar::create(Rect frame)
{
    // The parts come after make_shared because ensureParts needs shared and weak handles to the
    // bar, which its constructor cannot give.
    auto bar = std::make_shared<SearchBar>(frame);
    bar->ensureParts();
    return bar;
}

// A frame without a positive height keeps its origin and width and takes barHeight, so 320 by 0
// becomes 320 by 44.
SearchBar::SearchBar(Rect frame)
    : View(frame.size.height > 0 ? frame : Rect { frame.origin, { frame.width(), barHeight } })
{
    setReturnKeyType(ReturnKeyType::Search);
}

void SearchBar::ensureParts()
{
    if (m_field)
        return;
    m_field = TextField::create();
    m_field->setBorderStyle(TextBorderStyle::RoundedRect);
    m_field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_field->setDelegate(std::static_pointer_cast<TextFieldDelegate>(sharedSelf<SearchBar>()));
    // The closure holds the bar weakly: the bar owns the field, and a strong handle kept in the
    // field's target would keep both alive for good.
    m_field->addTarget(ControlEvent::EditingChanged, [weak = weakSelf<SearchBar>()] {
        auto self = weak.lock();
        auto delegate = self ? self->m_delegate.lock() : nullptr;
        if (delegate)
            delegate->textDidChange(*self, self->text());
    });
    addSubview(m_field);
    m_cancelButton = Button::buttonWithType(ButtonType::System);
    m_cancelButton->setTitle("Cancel");
    m_cancelButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<SearchBar>()] {
        auto self = weak.lock();
        auto delegate = self ? self->m_delegate.lock() : nullptr;
        if (delegate)
            delegate->searchBarCancelButtonClicked(*self);
    });
    m_cancelButton->setHidden(true);
    addSubview(m_cancelButton);
    setNeedsLayout();
}

std::shared_ptr<TextField> SearchBar::searchField()
{
    ensureParts();
    return m_field;
}

std::string SearchBar::text() const
{
    return m_field ? m_field->text() : std::string();
}

void SearchBar::setText(std::string text)
{
    searchField()->setText(std::move(text));
}

std::string SearchBar::placeholder() const
{
    return m_field ? m_field->placeholder() : std::string();
}

void SearchBar::setPlaceholder(std::string placeholder)
{
    searchField()->setPlaceholder(std::move(placeholder));
}

void SearchBar::setShowsCancelButton(bool shows, bool)
{
    m_showsCancelButton = shows;
    ensureParts();
    m_cancelButton->setHidden(!shows);
    setNeedsLayout();
}

bool SearchBar::becomeFirstResponder()
{
    return searchField()->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return !m_field || m_field->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const
{
    return m_field && m_field->isFirstResponder();
}

void SearchBar::layoutSubviews()
{
    ensureParts();
    Rect b = bounds();
    // In a bar 320 by 44 both parts sit at y 7. The field alone is 304 wide; a shown cancel button
    // takes 68 off, leaving 236, so the field ends at 244 and the button starts at 252. The max
    // below keeps a narrow bar from giving the field a negative width.
    double right = m_showsCancelButton ? cancelWidth + fieldMargin : 0;
    m_field->setFrame({ fieldMargin, (b.height() - 30) / 2, std::max(0.0, b.width() - 2 * fieldMargin - right), 30 });
    m_cancelButton->setFrame({ b.width() - fieldMargin - cancelWidth, (b.height() - 30) / 2, cancelWidth, 30 });
}

bool SearchBar::textFieldShouldBeginEditing(TextField&)
{
    auto delegate = m_delegate.lock();
    // No delegate means consent, the same answer as SearchBarDelegate's defaults.
    return !delegate || delegate->searchBarShouldBeginEditing(*this);
}

void SearchBar::textFieldDidBeginEditing(TextField&)
{
    if (auto delegate = m_delegate.lock())
        delegate->searchBarTextDidBeginEditing(*this);
}

bool SearchBar::textFieldShouldEndEditing(TextField&)
{
    auto delegate = m_delegate.lock();
    return !delegate || delegate->searchBarShouldEndEditing(*this);
}

void SearchBar::textFieldDidEndEditing(TextField&)
{
    if (auto delegate = m_delegate.lock())
        delegate->searchBarTextDidEndEditing(*this);
}

bool SearchBar::shouldChangeCharactersInRange(TextField&, Range range, const std::string& replacement)
{
    auto delegate = m_delegate.lock();
    return !delegate || delegate->shouldChangeTextInRange(*this, range, replacement);
}

bool SearchBar::textFieldShouldReturn(TextField&)
{
    if (auto delegate = m_delegate.lock())
        delegate->searchBarSearchButtonClicked(*this);
    return false;
}

} // namespace kit::ui
