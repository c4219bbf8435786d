#pragma once

// A spinner. It hides itself while stopped unless told not to. While it animates, its brightest
// spoke steps round a twelfth of a turn at a time, twelve steps a second, as the platform's does.

#include "kit/ui/View.h"

#include <optional>

namespace kit::ui {

class FrameSequence;

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorViewStyle style);
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style);

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) { m_style = style; }
    const std::optional<Color>& color() const { return m_color; }
    void setColor(Color color) { changeShown(m_color, std::move(color)); }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    static constexpr int spokes = 12;
    // The spoke that is brightest on the screen now (DisplayCycle::frameTime()).
    int leadingSpoke() const;

    std::vector<std::string> debugAttributes() const override;

private:
    ActivityIndicatorViewStyle m_style;
    std::optional<Color> m_color;
    std::shared_ptr<FrameSequence> m_turning;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
};

} // namespace kit::ui
