#pragma once

// The root view of a container controller: it asks its controller to place the children's views
// whenever it lays out.

#include "kit/ui/View.h"

#include <functional>

namespace kit::ui {

class ContainerView : public View {
public:
    static std::shared_ptr<ContainerView> create(Rect frame, std::function<void()> onLayout)
    {
        auto view = std::make_shared<ContainerView>(frame);
        view->m_onLayout = std::move(onLayout);
        return view;
    }
    explicit ContainerView(Rect frame) : View(frame) { }

    void layoutSubviews() override
    {
        if (m_onLayout)
            m_onLayout();
    }

private:
    std::function<void()> m_onLayout;
};

} // namespace kit::ui
