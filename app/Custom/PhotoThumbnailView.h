#pragma once

// A horizontal strip of photo thumbnails: the owner makes the PhotoCells with their frames and
// hands them over; images go to a cell's button, filled to 56 x 69 points. Subclasses (the life
// photo strip) lay out more around the cells in resetSubViews().

#include "kit/ui/ScrollView.h"

#include <memory>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class PhotoCell;

class PhotoThumbnailView : public kit::ui::ScrollView {
public:
    static constexpr kit::ui::Size kThumbnailSize { 56, 69 };

    static std::shared_ptr<PhotoThumbnailView> create(kit::ui::Rect frame);
    explicit PhotoThumbnailView(kit::ui::Rect frame);

    const std::vector<std::shared_ptr<PhotoCell>>& thumbnailsArray() const { return m_thumbnailsArray; }
    // A different list replaces the cells shown.
    void setThumbnailsArray(std::vector<std::shared_ptr<PhotoCell>> cells);
    // Ignored for an index past the cells.
    void setSubImage(const std::shared_ptr<kit::ui::Image>& image, std::size_t forIndex);

protected:
    virtual void resetSubViews();

    std::vector<std::shared_ptr<PhotoCell>> m_thumbnailsArray;
};

} // namespace zelmora
