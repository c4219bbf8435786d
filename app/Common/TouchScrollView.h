#pragma once

// A view with hot areas: when a touch ends, every area that holds it is reported in order (so
// overlapping areas report more than once, the last with the highest index).

#include "Common/TouchScrollViewDelegate.h"

#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace zelmora {

class TouchScrollView : public kit::ui::View {
public:
    static std::shared_ptr<TouchScrollView> create(kit::ui::Rect frame = {});
    explicit TouchScrollView(kit::ui::Rect frame = {}) : View(frame) { }

    std::vector<kit::ui::Rect> frameAry;
    int clickedTag = 0;
    bool highlighted = false; // Free for subclasses.
    std::shared_ptr<TouchScrollViewDelegate> touchScrollViewDelegate() const { return m_delegate.lock(); }
    void setTouchScrollViewDelegate(std::weak_ptr<TouchScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;

private:
    std::weak_ptr<TouchScrollViewDelegate> m_delegate;
};

} // namespace zelmora
