#pragma once

// The view that stands for one annotation on a map view: an image whose centre sits on the
// annotation's point, moved by centerOffset. Unlike a plain image view it takes taps, which select
// its annotation. Views with a reuse identifier go back to the map's pool when their annotation
// is removed, to be handed out again by dequeueReusableAnnotationView.

#include "kit/ui/ImageView.h"
#include "kit/ui/MapAnnotation.h"

namespace kit::ui {

class MapView;

class MapAnnotationView : public ImageView {
public:
    static std::shared_ptr<MapAnnotationView> create(std::shared_ptr<MapAnnotation> annotation,
        std::string reuseIdentifier);
    MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    const std::shared_ptr<MapAnnotation>& annotation() const { return m_annotation; }
    void setAnnotation(std::shared_ptr<MapAnnotation> annotation) { m_annotation = std::move(annotation); }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    Point centerOffset() const { return m_centerOffset; }
    void setCenterOffset(Point offset);
    bool canShowCallout() const { return m_canShowCallout; }
    void setCanShowCallout(bool shows) { m_canShowCallout = shows; }
    bool isDraggable() const { return m_draggable; }
    void setDraggable(bool draggable) { m_draggable = draggable; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    // Sets the image and sizes the view to it.
    void setPinImage(std::shared_ptr<Image> image);

    std::vector<std::string> debugAttributes() const override;

protected:
    void touchesEnded(const TouchSet& touches, const Event* event) override;

private:
    friend class MapView;

    std::shared_ptr<MapAnnotation> m_annotation;
    std::string m_reuseIdentifier;
    Point m_centerOffset;
    bool m_canShowCallout = false;
    bool m_draggable = false;
    bool m_selected = false;
    std::weak_ptr<MapView> m_mapView;
};

} // namespace kit::ui
