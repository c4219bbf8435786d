/*
 * Keeps the list of cells and the scroll view's subviews in step: a new list goes through
 * resetSubViews, while a single image goes straight to its cell's button.
 */
#include "Custom/PhotoThumbnailView.h"

#include "Custom/PhotoCell.h"
#include "Extends/UIImage+Resize.h"

#include "kit/ui/Button.h"

namespace zelmora {

std::shared_ptr<PhotoThumbnailView> PhotoThumbnailView::create(kit::ui::Rect frame)
{
    return std::make_shared<PhotoThumbnailView>(frame);
}

PhotoThumbnailView::PhotoThumbnailView(kit::ui::Rect frame)
    : ScrollView(frame)
{
}

void PhotoThumbnailView::setThumbnailsArray(std::vector<std::shared_ptr<PhotoCell>> cells)
{
    // Compares the pointers, not what the cells show; the same cells in another order count as a
    // new list.
    if (cells == m_thumbnailsArray)
        return;
    m_thumbnailsArray = std::move(cells);
    resetSubViews();
}

void PhotoThumbnailView::resetSubViews()
{
    // A copy, because removing a view changes the list being walked. Only PhotoCells are taken
    // out, so other subviews stay in place.
    const auto subviews = this->subviews();
    for (const auto& view : subviews) {
        if (std::dynamic_pointer_cast<PhotoCell>(view))
            view->removeFromSuperview();
    }
    for (const auto& cell : m_thumbnailsArray)
        addSubview(cell);
}

void PhotoThumbnailView::setSubImage(const std::shared_ptr<kit::ui::Image>& image, std::size_t forIndex)
{
    if (forIndex >= m_thumbnailsArray.size())
        return;
    // If resizing gives no picture, the button keeps its present one.
    if (auto thumbnail = rvk_imageByResizingToSize(image, kThumbnailSize, true, true))
        m_thumbnailsArray[forIndex]->contactButton()->setImage(thumbnail);
}

} // namespace zelmora
