/*
 * Measures a product group for layout: the title's height and the number of button rows.
 */
#include "Common/ZMActionGroupItem.h"

#include "kit/media/TextMeasurer.h"

namespace zelmora {

double ZMActionGroupItem::heightForTitle() const
{
    if (!title)
        return 18;
    return kit::ui::TextMeasurer::sizeOfText(*title, kit::ui::Font::systemFont(14), { 210, 0 },
        kit::ui::LineBreakMode::WordWrap)
        .height;
}

size_t ZMActionGroupItem::rows() const
{
    // Adding 1 rounds up, so 3 products at two per row need 2 rows.
    return type == kTwoPerRow ? (subItems.size() + 1) / 2 : subItems.size();
}

} // namespace zelmora
