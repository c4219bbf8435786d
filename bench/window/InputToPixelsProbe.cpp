// How long input takes to change what a window shows on the X server, and how smoothly a drag
// moves it: the probe gives the X server pointer and key events through XTEST and watches the
// DAMAGE extension report the window's changed pixels, the frames a person would see.
//
//   input_to_pixels_probe clicks NAME WINDOW X1 Y1 X2 Y2 [COUNT]
//       clicks alternate between two points (two tabs, say), each made once the window has been
//       quiet for a while; prints the median and the 99th percentile from press to changed frame
//   input_to_pixels_probe keys NAME WINDOW [COUNT]
//       types a letter and erases it in turn into the window's focused field, timed the same way
//   input_to_pixels_probe drag NAME WINDOW X Y1 Y2 SECONDS CLIENT_PID
//       presses at (X, Y2) and moves the pointer to Y1 and back at a mouse's rate for SECONDS;
//       prints the frames a second the window showed and the client's CPU meanwhile
//
// Points are in the window's pixels. Besides its own line, each prints rows for bench/run.sh's
// table, named after NAME.

#include "bench/support/Comparison.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A window that stays unchanged this long has finished answering the input before.
constexpr auto kQuiet = std::chrono::milliseconds(500);
constexpr auto kAnswerLimit = std::chrono::seconds(5);
// Changes reported closer together than this are one frame (a frame may send several rectangles).
constexpr auto kSameFrame = std::chrono::milliseconds(3);
// A mouse reports its moves at about this rate.
constexpr auto kPointerPeriod = std::chrono::microseconds(8000);
constexpr int kPointerStep = 6; // Pixels a report: about 750 pixels a second, a brisk drag.

struct Probe {
    Display* display;
    Window window;
    Damage damage;
    int damageEvent;

    // True once the window's pixels change before `deadline`.
    bool waitForDamageUntil(Clock::time_point deadline)
    {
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
    bool waitForDamage(Clock::duration limit) { return waitForDamageUntil(Clock::now() + limit); }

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

    // Milliseconds from the input `give` sends to the first changed pixels; negative when nothing
    // changed.
    template<typename Give>
    double timed(Give give)
    {
        auto given = Clock::now();
        give();
        XFlush(display);
        if (!waitForDamage(kAnswerLimit))
            return -1;
        return std::chrono::duration<double, std::milli>(Clock::now() - given).count();
    }

    void click()
    {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }

    void key(KeySym symbol)
    {
        KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
};

double percentile(const std::vector<double>& sorted, double share)
{
    auto index = size_t(std::ceil(share * double(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

// The slowest few by their place in the run (counted from 0), which tells a first visit or a
// periodic stall from noise spread over the whole run.
void printSlowest(const char* what, const std::vector<double>& inOrder)
{
    std::vector<size_t> order(inOrder.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    size_t shown = std::min<size_t>(5, order.size());
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(shown), order.end(),
        [&](size_t a, size_t b) { return inOrder[a] > inOrder[b]; });
    std::printf("slowest %ss:", what);
    for (size_t i = 0; i < shown; ++i)
        std::printf(" #%zu %.1f ms", order[i], inOrder[order[i]]);
    std::printf("\n");
}

// `inOrder` holds each input's milliseconds in the order given, negative for one that changed nothing.
int report(const std::string& name, const char* what, const std::vector<double>& inOrder)
{
    std::vector<double> latencies;
    for (double ms : inOrder) {
        if (ms >= 0)
            latencies.push_back(ms);
    }
    auto unanswered = int(inOrder.size() - latencies.size());
    if (latencies.empty()) {
        std::fprintf(stderr, "input_to_pixels_probe: no %s changed the window\n", what);
        return 1;
    }
    printSlowest(what, inOrder);
    std::sort(latencies.begin(), latencies.end());
    double median = percentile(latencies, 0.5), tail = percentile(latencies, 0.99);
    std::printf("%s to changed frame on screen: median %.2f ms, p99 %.2f ms (min %.2f, max %.2f; %zu %ss", what, median,
        tail, latencies.front(), latencies.back(), latencies.size(), what);
    std::printf(unanswered ? ", %d changed nothing)\n" : ")\n", unanswered);
    bench::printFigure(name + ", input to changed frame, median", median, "ms", "at most 16 ms");
    bench::printFigure(name + ", input to changed frame, 99th percentile", tail, "ms", "at most 33 ms");
    return 0;
}

int clicks(Probe& probe, const std::string& name, int argc, char** argv)
{
    if (argc < 4)
        return 2;
    int points[2][2] = { { std::atoi(argv[0]), std::atoi(argv[1]) }, { std::atoi(argv[2]), std::atoi(argv[3]) } };
    int count = argc > 4 ? std::atoi(argv[4]) : 200;
    std::vector<double> latencies;
    probe.waitUntilQuiet();
    for (int i = 0; i < count; ++i) {
        probe.moveTo(points[i % 2][0], points[i % 2][1]);
        probe.waitUntilQuiet();
        latencies.push_back(probe.timed([&] { probe.click(); }));
    }
    return report(name, "click", latencies);
}

int keys(Probe& probe, const std::string& name, int argc, char** argv)
{
    int count = argc > 0 ? std::atoi(argv[0]) : 200;
    std::vector<double> latencies;
    XSetInputFocus(probe.display, probe.window, RevertToParent, CurrentTime);
    probe.waitUntilQuiet();
    for (int i = 0; i < count; ++i) {
        KeySym symbol = i % 2 == 0 ? XK_a + (i / 2) % 26 : XK_BackSpace;
        latencies.push_back(probe.timed([&] { probe.key(symbol); }));
        probe.waitUntilQuiet();
    }
    return report(name, "keystroke", latencies);
}

// Seconds of CPU the process has used, from /proc.
double cpuSeconds(long pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto fields = stat.substr(stat.rfind(')') + 2); // The name may hold blanks.
    std::istringstream words(fields);
    std::string word;
    unsigned long long user = 0, system = 0;
    for (int field = 3; words >> word; ++field) { // Fields count from 1; the state is the 3rd.
        if (field == 14)
            user = std::stoull(word);
        if (field == 15) {
            system = std::stoull(word);
            break;
        }
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

int drag(Probe& probe, const std::string& name, int argc, char** argv)
{
    if (argc < 5)
        return 2;
    int x = std::atoi(argv[0]), top = std::atoi(argv[1]), bottom = std::atoi(argv[2]);
    double seconds = std::atof(argv[3]);
    long pid = std::atol(argv[4]);
    if (top > bottom)
        std::swap(top, bottom);

    probe.moveTo(x, bottom);
    probe.waitUntilQuiet();
    XTestFakeButtonEvent(probe.display, 1, True, CurrentTime);
    XFlush(probe.display);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // A finger rests before it drags.
    probe.waitForDamage(std::chrono::milliseconds(0));

    double cpuBefore = cpuSeconds(pid);
    auto start = Clock::now(),
         end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    int y = bottom, direction = -1, frames = 0;
    auto nextMove = start;
    Clock::time_point lastFrame {};
    while (Clock::now() < end) {
        if (Clock::now() >= nextMove) {
            y += direction * kPointerStep;
            if (y <= top || y >= bottom) {
                y = std::clamp(y, top, bottom);
                direction = -direction;
            }
            probe.moveTo(x, y);
            nextMove += kPointerPeriod;
        }
        if (probe.waitForDamageUntil(std::min(nextMove, end))) {
            auto now = Clock::now();
            if (now - lastFrame > kSameFrame)
                ++frames;
            lastFrame = now;
        }
    }
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = cpuSeconds(pid) - cpuBefore;
    XTestFakeButtonEvent(probe.display, 1, False, CurrentTime);
    XFlush(probe.display);
    std::printf("%.1f frames a second, the client at %.0f %% of a core (%d frames in %.1f s)\n", frames / elapsed,
        100 * cpu / elapsed, frames, elapsed);
    bench::printFigure(name + ", frames a second", frames / elapsed, "", "at least 60");
    bench::printFigure(name + ", client's CPU", 100 * cpu / elapsed, "% of a core", "under 50 %");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s clicks|keys|drag NAME WINDOW ...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int damageEvents = 0, damageErrors = 0, testEvents = 0, testErrors = 0, major = 0, minor = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvents, &damageErrors)
        || !XTestQueryExtension(display, &testEvents, &testErrors, &major, &minor)) {
        std::fprintf(stderr, "input_to_pixels_probe: no X server with the DAMAGE and XTEST extensions\n");
        return 1;
    }
    std::string name = argv[2];
    Window window = Window(std::strtoul(argv[3], nullptr, 0));
    Probe probe { display, window, XDamageCreate(display, window, XDamageReportNonEmpty), damageEvents };
    std::string mode = argv[1];
    int status = 2;
    if (mode == "clicks")
        status = clicks(probe, name, argc - 4, argv + 4);
    else if (mode == "keys")
        status = keys(probe, name, argc - 4, argv + 4);
    else if (mode == "drag")
        status = drag(probe, name, argc - 4, argv + 4);
    if (status == 2)
        std::fprintf(stderr, "input_to_pixels_probe: unknown mode or missing arguments (see the source's head)\n");
    XCloseDisplay(display);
    return status;
}
