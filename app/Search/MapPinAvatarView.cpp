/*
 * Draws one picture scaled to fill the view and clipped to rounded corners, and asks for a redraw
 * when the picture changes.
 */
#include "Search/MapPinAvatarView.h"

#include "kit/media/Image.h"
#include "kit/media/Path.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"

namespace zelmora {

std::shared_ptr<MapPinAvatarView> MapPinAvatarView::create(kit::ui::Rect frame, double cornerRadius)
{
    return std::make_shared<MapPinAvatarView>(frame, cornerRadius);
}

MapPinAvatarView::MapPinAvatarView(kit::ui::Rect frame, double cornerRadius)
    : View(frame)
    , m_cornerRadius(cornerRadius)
{
    setUserInteractionEnabled(false); // A tap selects the pin under it.
}

void MapPinAvatarView::setAvatar(std::shared_ptr<kit::ui::Image> avatar)
{
    // Compared by pointer, so setting the same image object again costs no redraw.
    if (avatar == m_avatar)
        return;
    m_avatar = std::move(avatar);
    setNeedsDisplay();
}

void MapPinAvatarView::draw(kit::ui::DrawingContext& context)
{
    if (!m_avatar || m_avatar->pixelWidth() == 0 || m_avatar->pixelHeight() == 0)
        return;
    kit::ui::Rect box { {}, bounds().size };
    context.saveGState();
    // Filling makes the picture overlap the box: 110 by 220 becomes 55 by 110 in a 55-point
    // square, and the clip cuts the rest. restoreGState lifts the clip again.
    context.clipToPath(kit::ui::Path::roundedRect(box, m_cornerRadius));
    context.drawImage(m_avatar,
        kit::ui::ImageView::placedRect(kit::ui::ContentMode::ScaleAspectFill, m_avatar->size(), box));
    context.restoreGState();
}

} // namespace zelmora
