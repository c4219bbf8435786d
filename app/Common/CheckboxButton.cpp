/*
 * Paints a check box as one picture with an optional caption to its right. Each draw reads the
 * public fields afresh and nothing here asks for a redraw, so whoever changes a field must request
 * one.
 */
#include "Common/CheckboxButton.h"

#include "kit/media/Image.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

std::shared_ptr<CheckboxButton> CheckboxButton::create(kit::ui::Rect frame)
{
    return std::make_shared<CheckboxButton>(frame);
}

void CheckboxButton::draw(kit::ui::DrawingContext& context)
{
    auto rect = bounds();
    auto picture = kit::ui::Image::imageNamed(checked ? checkedImage : uncheckedImage);
    // The picture is centred vertically behind a 2 point left margin: 15 points high in a 33 point
    // frame, it starts at y = 9.
    context.drawImage(picture, { 2, (rect.height() - imageSize.height) / 2, imageSize.width, imageSize.height });
    if (!caption)
        return;
    // Captions sit by the box heights the forms use.
    double y = rect.height() == 33 ? 6 : rect.height() == 37 ? 9 : 2;
    context.setFillColor(kit::ui::Color::rgb255(102, 102, 102));
    context.drawText(*caption, { imageSize.width + 6, y }, kit::ui::Font::systemFont(fontSize < 1 ? 16 : fontSize));
}

std::vector<std::string> CheckboxButton::debugAttributes() const
{
    auto words = Button::debugAttributes();
    words.insert(words.begin(), checked ? "checked" : "unchecked");
    return words;
}

} // namespace zelmora
