#pragma once

// A ring that fills clockwise from the top, to a set fraction or, while loading, over and over on
// a timer (about a second per sweep).

#include "kit/graphics/Color.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit {
class Timer;
}

namespace zelmora {

class CircularProgressView : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kLoadingInterval = 0.05;

    static std::shared_ptr<CircularProgressView> create(kit::ui::Rect frame, kit::ui::Color backColor,
        kit::ui::Color progressColor, float lineWidth);
    CircularProgressView(Private, kit::ui::Rect frame, kit::ui::Color backColor, kit::ui::Color progressColor,
        float lineWidth);
    ~CircularProgressView() override;

    void setProgress(float progress);
    void setBackColor(kit::ui::Color color) { m_backColor = std::move(color); }
    void setProgressColor(kit::ui::Color color) { m_progressColor = std::move(color); }
    void setLineWidth(float width) { m_lineWidth = width; }

    void beginLoading();
    void endLoading();

    void draw(kit::ui::DrawingContext& context) override;

private:
    void timerRun();

    float m_progress = 0;
    kit::ui::Color m_backColor;
    kit::ui::Color m_progressColor;
    float m_lineWidth;
    std::shared_ptr<kit::Timer> m_timer;
};

} // namespace zelmora
