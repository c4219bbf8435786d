/*
 * Lays out a form row and forwards the edits of its text field. Creation makes an empty cell;
 * createLayout() adds the field and hooks its editing event to valueChanged(), which passes the
 * text and the cell's id to the delegate if that is still alive.
 */
#include "Common/TextFieldTableViewCell.h"

#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

namespace zelmora {

std::shared_ptr<TextFieldTableViewCell> TextFieldTableViewCell::create(std::string reuseIdentifier)
{
    return std::make_shared<TextFieldTableViewCell>(std::move(reuseIdentifier));
}

TextFieldTableViewCell::TextFieldTableViewCell(std::string reuseIdentifier)
    : TableViewCell(kit::ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

// Call once per cell: textField() is null before, and another call would add a second set of views
// on top of the first.
void TextFieldTableViewCell::createLayout(const std::string& title)
{
    auto content = contentView();
    double width = content->bounds().width();
    double fieldX = 7;
    if (!title.empty()) {
        auto titleLabel = kit::ui::Label::create({ 7, 10, 85, 21 });
        titleLabel->setTextAlignment(kit::ui::TextAlignment::Right);
        titleLabel->setText(title);
        content->addSubview(titleLabel);
        // The title ends at 7 + 85 = 92, so the field starts 3 points after it; a 320-point row
        // leaves it 225 points.
        fieldX = 95;
    }
    m_textField = kit::ui::TextField::create({ fieldX, 9, width - fieldX, 31 });
    m_textField->setAutocorrectionType(kit::ui::TextAutocorrectionType::No);
    m_textField->setAutocapitalizationType(kit::ui::TextAutocapitalizationType::None);
    m_textField->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    // The cell holds the field and the field holds this closure, so a strong capture would keep
    // both alive for good.
    m_textField->addTarget(kit::ui::ControlEvent::EditingChanged, [weak = weakSelf<TextFieldTableViewCell>()] {
        if (auto self = weak.lock())
            self->valueChanged();
    });
    content->addSubview(m_textField);
}

void TextFieldTableViewCell::valueChanged()
{
    if (auto delegate = m_valueDelegate.lock())
        delegate->valueChangeAction(m_textField->text(), m_cellID);
}

} // namespace zelmora
