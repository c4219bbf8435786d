// How long a click takes to change what a window shows on the X server: the probe presses and
// releases the pointer's button through XTEST and waits for the DAMAGE extension to report the
// window's first changed pixels, the frame a person would see. Clicks alternate between two points
// (two tabs, say), each made once the window has been quiet for a while, and the probe prints the
// median and the 99th percentile.
//
//   input_to_pixels_probe WINDOW X1 Y1 X2 Y2 [CLICKS]      points in the window's pixels

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A window that stays unchanged this long has finished answering the click before.
constexpr auto kQuiet = std::chrono::milliseconds(500);
constexpr auto kAnswerLimit = std::chrono::seconds(5);

struct Probe {
    Display* display;
    Window window;
    Damage damage;
    int damageEvent;

    // True once the window's pixels change within `limit`.
    bool waitForDamage(Clock::duration limit)
    {
        auto deadline = Clock::now() + limit;
        for (;;) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == damageEvent + XDamageNotify) {
                    XDamageSubtract(display, damage, None, None); // Reports the next change again.
                    return true;
                }
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd connection { ConnectionNumber(display), POLLIN, 0 };
            poll(&connection, 1, int(left));
        }
    }

    void waitUntilQuiet()
    {
        while (waitForDamage(kQuiet)) { }
    }

    void moveTo(int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XFlush(display);
    }

    // Seconds from the press to the first changed pixels; negative when nothing changed.
    double click()
    {
        auto pressed = Clock::now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        if (!waitForDamage(kAnswerLimit))
            return -1;
        return std::chrono::duration<double>(Clock::now() - pressed).count();
    }
};

double percentile(const std::vector<double>& sorted, double share)
{
    auto index = size_t(std::ceil(share * double(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s WINDOW X1 Y1 X2 Y2 [CLICKS]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int damageEvents = 0, damageErrors = 0, testEvents = 0, testErrors = 0, major = 0, minor = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvents, &damageErrors)
        || !XTestQueryExtension(display, &testEvents, &testErrors, &major, &minor)) {
        std::fprintf(stderr, "input_to_pixels_probe: no X server with the DAMAGE and XTEST extensions\n");
        return 1;
    }
    Window window = Window(std::strtoul(argv[1], nullptr, 0));
    Probe probe { display, window, XDamageCreate(display, window, XDamageReportNonEmpty), damageEvents };
    int points[2][2] = { { std::atoi(argv[2]), std::atoi(argv[3]) }, { std::atoi(argv[4]), std::atoi(argv[5]) } };
    int clicks = argc > 6 ? std::atoi(argv[6]) : 200;

    std::vector<double> latencies;
    int unanswered = 0;
    probe.waitUntilQuiet();
    for (int i = 0; i < clicks; ++i) {
        probe.moveTo(points[i % 2][0], points[i % 2][1]);
        probe.waitUntilQuiet();
        double seconds = probe.click();
        if (seconds < 0)
            ++unanswered;
        else
            latencies.push_back(seconds * 1000);
    }
    if (latencies.empty()) {
        std::fprintf(stderr, "input_to_pixels_probe: no click changed the window\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("click to changed frame on screen: median %.2f ms, p99 %.2f ms (min %.2f, max %.2f; %zu clicks",
        percentile(latencies, 0.5), percentile(latencies, 0.99), latencies.front(), latencies.back(), latencies.size());
    std::printf(unanswered ? ", %d changed nothing)\n" : ")\n", unanswered);
    XCloseDisplay(display);
    return 0;
}
