#pragma once

// A dark translucent box with a bar that fills upwards and two text lines, for work that reports a
// fraction. The two setters may be called from any thread: the view is updated on the main loop
// while the caller waits, so a worker that reports progress sees it on screen when the call
// returns. Everything else is main-thread only.

#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class ImageView;
class Label;
}

namespace zelmora {

class ZMProgressView : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr kit::ui::Size kBarSize { 29, 24 };

    static std::shared_ptr<ZMProgressView> create(kit::ui::Rect frame);
    ZMProgressView(Private, kit::ui::Rect frame);

    float progressRate() const { return m_progressRate; }
    void setProgressRate(float rate);
    const std::optional<std::string>& zmPrgressStr() const { return m_zmPrgressStr; }
    void setZmPrgressStr(std::optional<std::string> text);
    // Kept for the owner, which shows it through descLable() itself.
    const std::optional<std::string>& zmDescStr() const { return m_zmDescStr; }
    void setZmDescStr(std::optional<std::string> text) { m_zmDescStr = std::move(text); }

    const std::shared_ptr<kit::ui::Label>& prgressLable() const { return m_prgressLable; }
    const std::shared_ptr<kit::ui::Label>& descLable() const { return m_descLable; }
    // Slots the box never fills; owners that want more bars put them here.
    std::shared_ptr<kit::ui::View> outBarView;
    std::shared_ptr<kit::ui::View> innerBarView;

private:
    void buildSubviews();
    static std::shared_ptr<kit::ui::Label> makeLabel(kit::ui::Point center);
    void showProgressRate(float rate);

    float m_progressRate = 0;
    double m_orginY = 0;
    std::optional<std::string> m_zmPrgressStr;
    std::optional<std::string> m_zmDescStr;
    std::shared_ptr<kit::ui::ImageView> m_progressColorView;
    std::shared_ptr<kit::ui::Label> m_prgressLable;
    std::shared_ptr<kit::ui::Label> m_descLable;
};

} // namespace zelmora
