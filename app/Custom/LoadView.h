#pragma once

// The pull-to-refresh header turned sideways, for a horizontal strip of photos: it sits just left
// of the strip's content (77 points wide, from x -77). Pulled right beyond its own width and let
// go, it keeps itself in sight (left inset of its width), plays its bird and asks its delegate to
// load. States: 1 normal -> 0 pulled far enough -> on release loading, 2 at the next scroll event
// -> 1 when the owner reports the end. The owner forwards scroll events only while the horizontal
// offset is 0 or less.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Label;
class Layer;
class ScrollView;
} // namespace kit::ui

namespace zelmora {

class GifImageView;
class LoadView;

class LoadViewProtocol {
public:
    virtual ~LoadViewProtocol() = default;
    virtual void BeginLoadingData(LoadView&) { }
};

class LoadView : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kStatePulled = 0;
    static constexpr int kStateNormal = 1;
    static constexpr int kStateLoading = 2;

    // Title, arrow and a still bird, in the normal state.
    static std::shared_ptr<LoadView> create(kit::ui::Rect frame);
    LoadView(Private, kit::ui::Rect frame);

    void setCurrentState(int state);

    void RefreshScrollViewDidScroll(kit::ui::ScrollView& scrollView);
    void RefreshScrollViewDidEndDragging(kit::ui::ScrollView& scrollView);
    void RefreshScrollViewDataSourceDidFinishedLoading(kit::ui::ScrollView& scrollView);

    std::shared_ptr<LoadViewProtocol> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LoadViewProtocol> delegate) { m_delegate = std::move(delegate); }
    void setIsLoading(bool isLoading) { m_isLoading = isLoading; }
    void setIsCanUse(bool isCanUse) { m_isCanUse = isCanUse; }

private:
    void buildLayout();
    void turnArrow(double radians);

    std::shared_ptr<kit::ui::Label> m_labelTitle;
    std::shared_ptr<kit::ui::Layer> m_arrowImage;
    std::shared_ptr<GifImageView> m_activityView;
    std::weak_ptr<LoadViewProtocol> m_delegate;
    int m_currentState = kStatePulled;
    bool m_isLoading = false;
    bool m_isCanUse = true;
};

} // namespace zelmora
