#pragma once

// A layer: corner radius, border, shadow, contents and the animations of a view, or a free
// layer of its own (sublayers that screens add for arrows and gradients). The layer of a view
// reads and writes the view's geometry, visibility, opacity and background colour. A free layer
// shows in the picture of the view it hangs from, and a change to it is a change of the screen.

#include "kit/foundation/Object.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

class Animation;
class Image;
class View;

// The path a shadow follows: a rectangle with rounded corners.
struct ShadowPath {
    Rect rect;
    double cornerRadius = 0;
    bool operator==(const ShadowPath&) const = default;
};

class Layer : public Object {
public:
    static std::shared_ptr<Layer> create();

    Rect frame() const;
    void setFrame(Rect frame);
    Rect bounds() const;
    void setBounds(Rect bounds);
    Point position() const;
    void setPosition(Point position);
    AffineTransform affineTransform() const;
    void setAffineTransform(AffineTransform transform);
    bool isHidden() const;
    void setHidden(bool hidden);
    double opacity() const;
    void setOpacity(double opacity);
    Color backgroundColor() const;
    void setBackgroundColor(Color color);
    bool masksToBounds() const;
    void setMasksToBounds(bool masks);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(Color color);
    const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(Color color) { m_shadowColor = std::move(color); }
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset) { m_shadowOffset = offset; }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity) { m_shadowOpacity = opacity; }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius) { m_shadowRadius = radius; }
    const std::optional<ShadowPath>& shadowPath() const { return m_shadowPath; }
    void setShadowPath(std::optional<ShadowPath> path) { m_shadowPath = std::move(path); }
    const std::shared_ptr<Image>& contents() const { return m_contents; }
    void setContents(std::shared_ptr<Image> image);
    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale) { m_contentsScale = scale; }

    // Free sublayers (a view's own subviews are not listed here).
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    std::shared_ptr<Layer> superlayer() const { return m_superlayer.lock(); }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, size_t index);
    void removeFromSuperlayer();

    std::shared_ptr<View> view() const { return m_view.lock(); }
    void setView(std::weak_ptr<View> view) { m_view = std::move(view); }

    // Adds a copy of `animation` under `key` (replacing, and stopping, one already there); an
    // empty key gives the animation a key of its own.
    void addAnimation(const std::shared_ptr<Animation>& animation, std::string key);
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

private:
    void shownChanged() const;
    template<typename T>
    void changeShown(T& field, T value);
    void finishAnimation(const std::string& key, const std::shared_ptr<Animation>& animation);
    static void tellStopped(const std::shared_ptr<Animation>& animation, bool finished);

    std::weak_ptr<View> m_view;
    std::weak_ptr<Layer> m_superlayer;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    struct RunningAnimation {
        std::shared_ptr<Animation> animation;
        bool finished = false;
    };
    std::map<std::string, RunningAnimation> m_animations;
    std::vector<std::string> m_animationOrder;
    Rect m_bounds;
    Point m_position;
    AffineTransform m_transform;
    Color m_backgroundColor;
    Color m_borderColor = Color::black();
    Color m_shadowColor = Color::black();
    std::shared_ptr<Image> m_contents;
    std::optional<ShadowPath> m_shadowPath;
    Size m_shadowOffset { 0, -3 };
    double m_opacity = 1;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    double m_shadowOpacity = 0;
    double m_shadowRadius = 3;
    double m_contentsScale = 1;
    unsigned m_nextAnimationKey = 0;
    bool m_hidden = false;
    bool m_masksToBounds = false;
};

} // namespace kit::ui
