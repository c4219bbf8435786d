// How long input takes to change what a window shows on the X server, and how smoothly a drag
// moves it: the probe gives the X server pointer and key events through XTEST and watches the
// DAMAGE extension report the window's changed pixels, the frames a person would see.
//
//   input_to_pixels_probe [--sanitized] clicks NAME WINDOW X1 Y1 X2 Y2 [COUNT]
//       clicks alternate between two points (two tabs, say), each made once the window has been
//       quiet for a while; prints the median and the 99th percentile from press to the first
//       changed frame, and to the last frame of the answer (the one before the window is quiet
//       again), so that an answer in several frames (a screen sliding in) is seen whole
//   input_to_pixels_probe [--sanitized] keys NAME WINDOW [COUNT]
//       types a letter and erases it in turn into the window's focused field, timed the same way
//       to the frame that shows the letter typed or erased: the caret's blink is no answer
//   input_to_pixels_probe [--sanitized] drag NAME WINDOW X Y1 Y2 SECONDS CLIENT_PID
//       presses at (X, Y2) and moves the pointer to Y1 and back at a mouse's rate for SECONDS;
//       prints the frames a second the window showed and the client's CPU meanwhile
//
// Points are in the window's pixels. Besides its own line, each prints rows for bench/run.sh's
// table, named after NAME, against the goals of the build measured: a Release client answers
// within a frame, the sanitizer build (--sanitized) within two at the median.

#include "bench/support/Comparison.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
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
// How long the probe watches a focused field for its caret's blink (on and off every half second).
constexpr auto kCaretWatch = std::chrono::milliseconds(2500);
// The caret's edges fall on whole pixels or between them as it moves along the line, so the pixels
// it changes may reach a little further at each side than those first seen.
constexpr int kCaretSlack = 2;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A box of the window's pixels; empty while it holds none.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    void add(int x, int y)
    {
        if (empty()) {
            *this = { x, y, x + 1, y + 1 };
            return;
        }
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
    bool operator==(const Box&) const = default;
};

// What one presented frame changed: when it arrived, the rectangles it sent, and (where the probe
// keeps a copy of the window) the pixels in them that differ from the frame before: all of them,
// and those on the caret's line of text.
struct Frame {
    Clock::time_point at;
    std::vector<XRectangle> rects;
    Box changed;
    Box changedOnCaretLine;
};

// From an input to the frames that answered it, in milliseconds; negative when nothing changed.
struct Answer {
    double first = -1;
    double last = -1;
    // The window still changed when the probe stopped waiting for the answer's end.
    bool endless = false;
};

struct ImageRelease {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using PixelsRead = std::unique_ptr<XImage, ImageRelease>;

struct Probe {
    Display* display;
    Window window;
    Damage damage;
    int damageEvent;
    // The window's pixels as the last frame left them, kept where a caret blinks: a frame that
    // changes only the caret's strip (or sends pixels as they were) answers nothing.
    PixelsRead copy;
    // The changed pixels of the caret's blink, once seen.
    std::optional<Box> caret;

    // True once the window's pixels change before `deadline`; the changed rectangle in `changed`.
    bool waitForDamageUntil(Clock::time_point deadline, XRectangle* changed = nullptr)
    {
        for (;;) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == damageEvent + XDamageNotify) {
                    if (changed)
                        *changed = reinterpret_cast<XDamageNotifyEvent&>(event).area;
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

    // The next frame that begins before `deadline`, with every rectangle it sent.
    std::optional<Frame> nextFrame(Clock::time_point deadline)
    {
        XRectangle changed;
        if (!waitForDamageUntil(deadline, &changed))
            return std::nullopt;
        Frame frame { Clock::now(), { changed }, {}, {} };
        while (waitForDamageUntil(Clock::now() + kSameFrame, &changed))
            frame.rects.push_back(changed);
        if (copy)
            comparePixels(frame);
        return frame;
    }

    bool keepCopy()
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            return false;
        copy.reset(XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
            ZPixmap));
        return copy && copy->bits_per_pixel == 32;
    }

    static std::uint32_t& pixel(XImage& image, int x, int y)
    {
        return reinterpret_cast<std::uint32_t*>(image.data + std::ptrdiff_t(y) * image.bytes_per_line)[x];
    }

    // Reads the frame's rectangles from the window, notes where they differ from the copy and
    // brings the copy up to date.
    void comparePixels(Frame& frame)
    {
        constexpr std::uint32_t kColour = 0xffffff; // Depth 24: the top byte holds nothing.
        for (const auto& rect : frame.rects) {
            int x = std::max<int>(0, rect.x), y = std::max<int>(0, rect.y);
            int width = std::min(copy->width, rect.x + rect.width) - x,
                height = std::min(copy->height, rect.y + rect.height) - y;
            if (width <= 0 || height <= 0)
                continue;
            PixelsRead now(XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap));
            if (!now)
                continue;
            for (int row = 0; row < height; ++row) {
                bool onCaretLine = caret && y + row >= caret->top - kCaretSlack
                    && y + row < caret->bottom + kCaretSlack;
                for (int column = 0; column < width; ++column) {
                    auto& before = pixel(*copy, x + column, y + row);
                    auto after = pixel(*now, column, row);
                    if (((before ^ after) & kColour) == 0)
                        continue;
                    before = after;
                    frame.changed.add(x + column, y + row);
                    if (onCaretLine)
                        frame.changedOnCaretLine.add(x + column, y + row);
                }
            }
        }
    }

    // A frame that changes no pixel, or only those of a strip the caret's size on its line.
    bool isIdle(const Frame& frame) const
    {
        if (!copy)
            return false;
        const auto& changed = frame.changed;
        return changed.empty()
            || (caret && changed.width() <= caret->width() + 2 * kCaretSlack && changed.top >= caret->top - kCaretSlack
                && changed.bottom <= caret->bottom + kCaretSlack);
    }

    // The text on the caret's line changed: wider than the caret, which moves along with it.
    bool showsTypedText(const Frame& frame) const
    {
        return caret && frame.changedOnCaretLine.width() > caret->width() + 2 * kCaretSlack;
    }

    // Waits until the window has changed nothing but a caret's blink for a while.
    void waitUntilQuiet()
    {
        auto deadline = Clock::now() + kQuiet;
        while (auto frame = nextFrame(deadline)) {
            if (!isIdle(*frame))
                deadline = frame->at + kQuiet;
        }
    }

    // Learns the focused field's caret from the window left alone: the pixels it changes, one
    // strip, on and off. False when nothing blinks.
    bool learnCaret()
    {
        if (!keepCopy())
            return false;
        auto end = Clock::now() + kCaretWatch;
        std::optional<Box> before;
        while (auto frame = nextFrame(end)) {
            if (frame->changed.empty())
                continue;
            if (before && *before == frame->changed) {
                caret = frame->changed;
                return true;
            }
            before = frame->changed;
        }
        return false;
    }

    void moveTo(int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XFlush(display);
    }

    // The input `give` sends, timed to the first frame that `answers` it and to the answer's last
    // frame, the one after which the window stays quiet; it returns once the window is quiet.
    template<typename Give, typename Answers>
    Answer timed(Give give, Answers answers)
    {
        auto given = Clock::now();
        give();
        XFlush(display);
        Answer answer;
        auto deadline = given + kAnswerLimit, end = given + 2 * kAnswerLimit;
        Clock::time_point last {};
        while (auto frame = nextFrame(deadline)) {
            if (isIdle(*frame))
                continue;
            last = frame->at;
            if (answer.first < 0 && answers(*frame))
                answer.first = millisecondsBetween(given, frame->at);
            if (answer.first >= 0)
                deadline = std::min(frame->at + kQuiet, end);
        }
        if (answer.first < 0)
            return answer;
        answer.last = millisecondsBetween(given, last);
        answer.endless = Clock::now() >= end;
        if (answer.endless)
            waitUntilQuiet();
        return answer;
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

struct Goals {
    const char* median;
    const char* tail;
};

// A Release client answers within a display refresh; the sanitizer build ./run.sh starts within
// two frames at the median and six at the 99th percentile.
Goals goalsFor(bool sanitized)
{
    return sanitized ? Goals { "at most 33 ms", "at most 100 ms" } : Goals { "at most 16.7 ms", "at most 16.7 ms" };
}

struct Spread {
    double median, tail, least, most;
};

Spread spreadOf(std::vector<double> latencies)
{
    std::sort(latencies.begin(), latencies.end());
    return { percentile(latencies, 0.5), percentile(latencies, 0.99), latencies.front(), latencies.back() };
}

// `inOrder` holds each input's answer in the order given.
int report(const std::string& name, const char* what, const std::vector<Answer>& inOrder, bool sanitized)
{
    std::vector<double> firsts, lasts, firstsInOrder;
    int endless = 0;
    for (const auto& answer : inOrder) {
        firstsInOrder.push_back(answer.first);
        if (answer.first < 0)
            continue;
        firsts.push_back(answer.first);
        lasts.push_back(answer.last);
        endless += answer.endless ? 1 : 0;
    }
    auto unanswered = int(inOrder.size() - firsts.size());
    if (firsts.empty()) {
        std::fprintf(stderr, "input_to_pixels_probe: no %s changed the window\n", what);
        return 1;
    }
    printSlowest(what, firstsInOrder);
    auto first = spreadOf(firsts), last = spreadOf(lasts);
    std::printf("%s to changed frame on screen: median %.2f ms, p99 %.2f ms (min %.2f, max %.2f; %zu %ss", what,
        first.median, first.tail, first.least, first.most, firsts.size(), what);
    std::printf(unanswered ? ", %d changed nothing)\n" : ")\n", unanswered);
    std::printf("%s to the answer's last frame: median %.2f ms, p99 %.2f ms (min %.2f, max %.2f", what, last.median,
        last.tail, last.least, last.most);
    std::printf(endless ? "; %d still changing after %lld s)\n" : ")\n", endless,
        (long long)std::chrono::duration_cast<std::chrono::seconds>(2 * kAnswerLimit).count());
    auto goals = goalsFor(sanitized);
    bench::printFigure(name + ", input to changed frame, median", first.median, "ms", goals.median);
    bench::printFigure(name + ", input to changed frame, 99th percentile", first.tail, "ms", goals.tail);
    // How long the answer takes to show whole: a screen that slides in ends with its slide.
    bench::printFigure(name + ", input to last frame of the answer, median", last.median, "ms", "-");
    bench::printFigure(name + ", input to last frame of the answer, 99th percentile", last.tail, "ms", "-");
    return 0;
}

int clicks(Probe& probe, const std::string& name, int argc, char** argv, bool sanitized)
{
    if (argc < 4)
        return 2;
    int points[2][2] = { { std::atoi(argv[0]), std::atoi(argv[1]) }, { std::atoi(argv[2]), std::atoi(argv[3]) } };
    int count = argc > 4 ? std::atoi(argv[4]) : 200;
    std::vector<Answer> answers;
    probe.waitUntilQuiet();
    for (int i = 0; i < count; ++i) {
        probe.moveTo(points[i % 2][0], points[i % 2][1]);
        probe.waitUntilQuiet();
        answers.push_back(probe.timed([&] { probe.click(); }, [](const Frame&) { return true; }));
    }
    return report(name, "click", answers, sanitized);
}

int keys(Probe& probe, const std::string& name, int argc, char** argv, bool sanitized)
{
    int count = argc > 0 ? std::atoi(argv[0]) : 200;
    std::vector<Answer> answers;
    XSetInputFocus(probe.display, probe.window, RevertToParent, CurrentTime);
    if (!probe.learnCaret()) {
        std::fprintf(stderr, "input_to_pixels_probe: no caret blinks in the window; is a field being edited?\n");
        return 1;
    }
    probe.waitUntilQuiet();
    for (int i = 0; i < count; ++i) {
        KeySym symbol = i % 2 == 0 ? XK_a + (i / 2) % 26 : XK_BackSpace;
        answers.push_back(probe.timed([&] { probe.key(symbol); },
            [&probe](const Frame& frame) { return probe.showsTypedText(frame); }));
    }
    return report(name, "keystroke", answers, sanitized);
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
    while (probe.waitForDamage(std::chrono::milliseconds(0))) { } // What the press changed.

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
    bool sanitized = argc > 1 && std::string(argv[1]) == "--sanitized";
    if (sanitized) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s [--sanitized] clicks|keys|drag NAME WINDOW ...\n", argv[0]);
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
    // Every changed rectangle is reported, so that a frame that changes only the caret is told apart.
    Probe probe { display, window, XDamageCreate(display, window, XDamageReportRawRectangles), damageEvents, {}, {} };
    std::string mode = argv[1];
    int status = 2;
    if (mode == "clicks")
        status = clicks(probe, name, argc - 4, argv + 4, sanitized);
    else if (mode == "keys")
        status = keys(probe, name, argc - 4, argv + 4, sanitized);
    else if (mode == "drag")
        status = drag(probe, name, argc - 4, argv + 4);
    if (status == 2)
        std::fprintf(stderr, "input_to_pixels_probe: unknown mode or missing arguments (see the source's head)\n");
    XCloseDisplay(display);
    return status;
}
