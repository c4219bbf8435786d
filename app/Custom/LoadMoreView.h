#pragma once

// The body of the load-more row at the end of a paged list: "more" centred, and a spinner near
// the right edge while the next page loads.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class ActivityIndicatorView;
class Label;
} // namespace kit::ui

namespace zelmora {

class LoadMoreView : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<LoadMoreView> create(kit::ui::Rect frame);
    LoadMoreView(Private, kit::ui::Rect frame);

    void doLoading();
    void finishedLoad();

private:
    void buildLayout();

    std::shared_ptr<kit::ui::Label> m_label;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activity;
};

} // namespace zelmora
