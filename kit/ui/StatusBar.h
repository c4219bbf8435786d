#pragma once

// The strip along the top of the phone's screen: the signal strength on the left, the time in the
// middle, the battery on the right, in dark or light ink as the application's status bar style
// asks (an opaque black strip before version 7, when screens are laid out below it). It lies in a
// window of its own above the application's windows, so what a screen scrolls under it never shows
// through its ink and never takes a tap meant for it: a tap scrolls the frontmost scroll view that
// is scrolled down and asks for it to the top, and reaches nothing else.

#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <string>

namespace kit::ui {

class ScrollView;

class StatusBar : public View {
public:
    static std::shared_ptr<StatusBar> create(Rect frame);
    explicit StatusBar(Rect frame);
    ~StatusBar() override;

    StatusBarStyle style() const { return m_style; }
    void setStyle(StatusBarStyle style);
    // The time as the strip shows it now ("9:41 AM").
    std::string timeText() const;

    void draw(DrawingContext& context) override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    void didMoveToWindow() override;
    std::vector<std::string> debugAttributes() const override;

    // What a tap on the strip scrolls: the frontmost shown scroll view of the windows under it that
    // scrolls to the top and is not there already; null when there is none.
    static std::shared_ptr<ScrollView> scrollViewForTap();

private:
    Color ink() const;
    void drawSignal(DrawingContext& context) const;
    void drawBattery(DrawingContext& context) const;
    // Draws again when the minute turns, while the strip is in a window.
    void scheduleMinuteTick();
    void cancelMinuteTick();

    StatusBarStyle m_style = StatusBarStyle::Default;
    std::uint64_t m_tick = 0;
    bool m_tapInside = false;
};

} // namespace kit::ui
