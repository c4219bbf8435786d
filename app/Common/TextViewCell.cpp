/*
 * Puts an editable or read-only text view into a form row and relays its editing events. One of
 * the two layout methods must run first; both build the views through makeTextView() and differ in
 * font, colour, width and editability. From then on the cell is the text view's delegate and
 * passes the text with its own id to the content delegate.
 */
#include "Common/TextViewCell.h"

#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"

namespace zelmora {

using kit::ui::Color;

std::shared_ptr<TextViewCell> TextViewCell::create(std::string reuseIdentifier)
{
    return std::make_shared<TextViewCell>(std::move(reuseIdentifier));
}

TextViewCell::TextViewCell(std::string reuseIdentifier)
    : TableViewCell(kit::ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

// In a 320 by 100 row the back view is 310 by 90; the text view inside is 310 wide for
// createLayout() and 305 for createLayoutEx(). Each call adds new views, so a cell should be laid
// out once.
void TextViewCell::makeTextView(double widthLess, const kit::ui::Font& font, const Color& colour)
{
    auto content = contentView();
    auto bounds = content->bounds();
    auto backView = kit::ui::View::create({ 5, 5, bounds.width() - 10, bounds.height() - 10 });
    m_theTextView = kit::ui::TextView::create({ 0, 0, bounds.width() - 10 - widthLess, bounds.height() - 10 });
    m_theTextView->setFont(font);
    m_theTextView->setTextColor(colour);
    m_theTextView->setBackgroundColor(Color::clear());
    // Needs the shared pointer that owns the cell, which does not exist yet while the constructor
    // runs.
    m_theTextView->setDelegate(std::static_pointer_cast<kit::ui::TextViewDelegate>(sharedSelf<TextViewCell>()));
    backView->addSubview(m_theTextView);
    content->addSubview(backView);
}

void TextViewCell::createLayout(bool readOnly)
{
    makeTextView(0, kit::ui::Font::systemFont(14), Color::rgb255(51, 51, 51));
    m_theTextView->setEditable(!readOnly);
}

void TextViewCell::createLayoutEx()
{
    makeTextView(5, kit::ui::Font::systemFont(17), Color::black());
    m_theTextView->setEditable(true);
}

void TextViewCell::setValue(const std::string& title, const std::string& value)
{
    // The layouts create no title label; it is there only if the owner passed one to setTitle(). A
    // value set before the layout is dropped, not kept for later.
    if (m_title)
        m_title->setText(title);
    if (m_theTextView)
        m_theTextView->setText(value);
}

void TextViewCell::textViewDidChange(kit::ui::TextView& textView)
{
    if (auto delegate = m_contentDelegate.lock())
        delegate->textContentChange(textView.text(), m_cellID);
}

void TextViewCell::textViewDidBeginEditing(kit::ui::TextView& textView)
{
    if (auto delegate = m_contentDelegate.lock())
        delegate->textContentBegin(textView.text(), m_cellID);
}

// Sent once editing stops, whereas textContentChange() follows the single changes, so an owner
// that needs just the final text can implement this one alone.
void TextViewCell::textViewDidEndEditing(kit::ui::TextView& textView)
{
    if (auto delegate = m_contentDelegate.lock())
        delegate->textContentGet(textView.text(), m_cellID);
}

} // namespace zelmora
