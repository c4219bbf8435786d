#pragma once

// The hint the find-fate screens show when a search failed or nothing is left to show: the picture
// "more_findfate_fail" over the whole view (given the proportions 297 : 140) with a short dark red
// text inside it, wrapped within 160 by 100 points. The text shown is not kept; `hintString` and
// `showBackBtn` are the owner's and change nothing on screen.

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class HurtView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kMaxHintWidth = 160;
    static constexpr double kMaxHintHeight = 100;

    static std::shared_ptr<HurtView> initWithFrame(kit::ui::Rect frame, const std::string& withHintString);
    // The frame the find-fate screens give it in a view `width` points wide.
    static kit::ui::Rect frameInViewOfWidth(double width);
    HurtView(Private, kit::ui::Rect frame);

    std::string hintString;
    bool showBackBtn = false;

private:
    void buildSubviews(const std::string& hint);
};

} // namespace zelmora
