/*
 * Shows one annotation as an image and passes taps on to the map. The map sets the weak link
 * m_mapView when it adds the annotation and resets it on removal. Through that link a new offset
 * asks for layout and a lifted finger becomes a selection.
 */
#include "kit/ui/MapAnnotationView.h"

#include "kit/media/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/MapView.h"

namespace kit::ui {

std::shared_ptr<MapAnnotationView> MapAnnotationView::create(std::shared_ptr<MapAnnotation> annotation,
    std::string reuseIdentifier)
{
    return std::make_shared<MapAnnotationView>(std::move(annotation), std::move(reuseIdentifier));
}

MapAnnotationView::MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : ImageView(Rect { { 0, 0 }, { 32, 32 } })
    , m_annotation(std::move(annotation))
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
    setUserInteractionEnabled(true);
}

void MapAnnotationView::setCenterOffset(Point offset)
{
    m_centerOffset = offset;
    // MapView::place() adds the offset to the centre, so it shows at the next layout; without a
    // map it is just stored.
    if (auto map = m_mapView.lock())
        map->setNeedsLayout();
}

void MapAnnotationView::setPinImage(std::shared_ptr<Image> image)
{
    // Tested before the move below empties the pointer; a null image leaves the bounds as they
    // were.
    if (image)
        setBounds(Rect { {}, image->size() });
    setImage(std::move(image));
}

// A drag or a pinch that began on the pin moved the map: it ends on the map, selecting nothing.
void MapAnnotationView::touchesEnded(const TouchSet& touches, const Event* event)
{
    auto map = m_mapView.lock();
    if (map && map->isTouchMoving())
        return ImageView::touchesEnded(touches, event);
    if (map && m_annotation)
        map->selectAnnotation(m_annotation, false);
}

std::vector<std::string> MapAnnotationView::debugAttributes() const
{
    std::vector<std::string> words;
    if (m_annotation && !m_annotation->title().empty())
        words.push_back(quotedText(m_annotation->title()));
    if (m_annotation && !m_annotation->subtitle().empty())
        words.push_back(quotedText(m_annotation->subtitle()));
    auto base = ImageView::debugAttributes();
    words.insert(words.end(), base.begin(), base.end());
    if (m_selected)
        words.push_back("selected");
    return words;
}

} // namespace kit::ui
