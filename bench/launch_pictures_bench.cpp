// The featured page a visitor meets at launch, before signing in, while a hostile host serves its
// twelve pictures at the budget: PNGs of 3952 x 5700 in a featured tile's 104:150 shape, a few
// tens of KB each (one grey, which compresses to nothing), and once more padded to 16 MiB each. The
// page runs in this process as in the client (a window on the phone's screen, the real network
// backend, the featured reply and the pictures from a local server). Measured: the longest
// main-thread task while the pictures arrived (a probe thread posts a task every millisecond: the
// CPU the main thread spent before it ran, and the wall time it waited, as input would), the
// resident memory once every tile shows its picture, and one draw of the page. Each case runs in a
// child process of its own, so that one's memory is not the other's.
// Run from a Release build: build-release/bench/launch_pictures_bench; the sanitizer build of
// ./run.sh has one too (build/bench/launch_pictures_bench), for the wait input meets there.

#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Fate/ChoiceCell.h"
#include "Fate/RecommendViewController.h"
#include "bench/support/Comparison.h"
#include "bench/support/FiguresFromChild.h"
#include "bench/support/PngBytes.h"
#include "kit/foundation/Allocator.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/testing/LocalHttpServer.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/Window.h"

#include <png.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 3952;
constexpr int kHeight = 5700;
constexpr std::size_t kFeatured = 12;
constexpr std::size_t kPaddedBytes = (16u << 20) - (64u << 10); // Just inside the picture cap.
constexpr const char* kWatermarkPath = "/partner/i/vip_user_pic_change.php";

// One grey: at the budget's size, 22.5 MB of pixels in a few tens of KB.
std::string greyPng(int width, int height)
{
    std::vector<png_byte> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xB4);
    return bench::pngBytes(width, height, PNG_FORMAT_GRAY, pixels);
}

std::string featuredReply(const std::string& photoHost)
{
    kit::Value vip = kit::Value::array();
    for (std::size_t i = 0; i < kFeatured; ++i)
        vip.push_back(
            { { "uid", std::to_string(1000 + i) }, { "pic", photoHost + "/files/" + std::to_string(i) + ".png" } });
    return kit::Value({ { "retcode", 1 }, { "vip", vip } }).dump();
}

// Kibibytes of a "Vm..." line of /proc/self/status.
double statusMebibytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::strlen(field) + 1)) / 1024.0;
    }
    return 0;
}

double loadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// Nanoseconds of CPU a thread has used, read from any thread.
long long cpuNanoseconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Posts a task to the main loop, waits until it ran, a millisecond later the next. The longest any
// of them waited is the longest the loop was held up; the CPU the main thread used meanwhile is the
// longest task that held it up, whatever else the machine runs.
class StallProbe {
public:
    StallProbe()
        : m_thread([state = m_state] { probe(state); })
    {
    }
    ~StallProbe()
    {
        m_state->stop = true;
        m_thread.join();
    }
    double longestWaitMilliseconds() const { return static_cast<double>(m_state->longestWait.load()) / 1e6; }
    double longestTaskMilliseconds() const { return static_cast<double>(m_state->longestTask.load()) / 1e6; }

private:
    struct State {
        State() { pthread_getcpuclockid(pthread_self(), &mainThreadClock); } // Made on the main thread.
        clockid_t mainThreadClock {};
        std::atomic<bool> stop { false };
        std::atomic<long long> longestWait { 0 }; // Nanoseconds.
        std::atomic<long long> longestTask { 0 };
    };

    // The tasks hold the state, not the probe: the last may run after the probe is gone.
    static void probe(const std::shared_ptr<State>& state)
    {
        while (!state->stop) {
            auto ran = std::make_shared<std::atomic<bool>>(false);
            auto cpu = cpuNanoseconds(state->mainThreadClock);
            kit::RunLoop::main().post([state, ran, cpu, sent = Clock::now()] {
                auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - sent).count();
                state->longestWait = std::max<long long>(state->longestWait.load(), waited);
                auto worked = cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
                state->longestTask = std::max<long long>(state->longestTask.load(), worked);
                *ran = true;
            });
            while (!*ran && !state->stop)
                std::this_thread::sleep_for(100us);
            std::this_thread::sleep_for(1ms);
        }
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_thread;
};

class WindowDelegate final : public kit::ui::ApplicationDelegate {
public:
    std::shared_ptr<kit::ui::Window> window() const override { return m_window; }
    std::shared_ptr<kit::ui::Window> m_window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
};

struct Figures {
    // The machine's 1-minute load as the case began and ended: on a shared machine the waits grow with it.
    double loadBefore = 0;
    double loadAfter = 0;
    double longestTaskMs = 0;
    double longestWaitMs = 0;
    double arrivalSeconds = 0;
    double rssBeforeMiB = 0;
    double rssAfterMiB = 0;
    double peakMiB = 0;
    double drawMs = 0;
};

bool everyTileShowsItsPicture(const std::shared_ptr<kit::ui::Window>& window)
{
    auto loading = kit::ui::Image::imageNamed("image_loading_m");
    auto tiles = kit::testing::UiDriver(window).findAll(
        [](const kit::ui::View& view) { return dynamic_cast<const zelmora::ChoiceCell*>(&view) != nullptr; });
    if (tiles.size() < zelmora::RecommendViewController::kCellCount)
        return false;
    return std::all_of(tiles.begin(), tiles.end(), [&](const auto& view) {
        auto image = static_cast<zelmora::ChoiceCell&>(*view).imageView()->image();
        return image && image != loading;
    });
}

// The featured page against a server answering every picture with `picture`; false when the
// pictures did not all arrive.
bool runCase(const std::string& picture, Figures& figures)
{
    kit::Allocator::returnLargeBlocksWhenFreed(); // As the client's main() does.
    kit::testing::UiPlatformReset platform;
    kit::Clock::installSystemClock();
    kit::testing::LocalHttpServer server;
    server.setLogsRequests(false);
    server.respond("GET", "/uic/vipinfo.php", featuredReply(server.url("")));
    kit::testing::HttpServerReply photo;
    photo.body = picture;
    photo.contentType = "image/png";
    server.respond("GET", kWatermarkPath, photo);
    zelmora::ServiceHosts hosts;
    hosts.apiHost = hosts.webHost = hosts.watermarkHost = server.url("");
    zelmora::ServiceHosts::setShared(hosts);
    zelmora::ShareData::resetSharedInstance();

    auto delegate = std::make_shared<WindowDelegate>();
    kit::ui::Application::sharedApplication().setDelegate(delegate);
    delegate->m_window->makeKeyAndVisible();
    figures.rssBeforeMiB = statusMebibytes("VmRSS:");

    auto started = Clock::now();
    auto page = zelmora::RecommendViewController::create();
    delegate->m_window->setRootViewController(kit::ui::NavigationController::create(page));
    // The page is built before it asks for the featured members: what follows is the pictures' doing.
    (void)kit::RunLoop::main().runUntil([&] { return server.requestCount() > 0; }, 60);
    bool arrived = false;
    {
        StallProbe probe;
        arrived = kit::RunLoop::main().runUntil([&] { return everyTileShowsItsPicture(delegate->m_window); }, 600);
        figures.arrivalSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        // The pictures of the three members the grid has no tile for arrive too.
        (void)kit::RunLoop::main().runUntil([&] { return server.requestCount() > kFeatured; }, 60);
        (void)kit::RunLoop::main().runUntil([] { return false; }, 2);
        figures.longestTaskMs = probe.longestTaskMilliseconds();
        figures.longestWaitMs = probe.longestWaitMilliseconds();
    }
    figures.rssAfterMiB = statusMebibytes("VmRSS:");
    auto drawStarted = Clock::now();
    auto shot = kit::ui::ViewPainter::ofScreen();
    figures.drawMs = std::chrono::duration<double, std::milli>(Clock::now() - drawStarted).count();
    figures.peakMiB = statusMebibytes("VmHWM:");
    kit::ui::Application::sharedApplication().setDelegate(nullptr);
    return arrived && shot;
}

// Runs one case in a child and reads its figures back through a pipe.
bool runInChild(const std::string& picture, Figures& figures)
{
    return bench::figuresFromChild(figures, [&](Figures& measured) { return runCase(picture, measured); });
}

void report(const char* what, const Figures& figures)
{
    std::printf("%s: every tile showed its picture after %.2f s; longest main-thread task %.1f ms of CPU (a task "
                "waited %.1f ms at most); RSS %.1f MiB before the page, %.1f MiB after the pictures (peak %.1f MiB); "
                "one draw of the page %.1f ms; load %.1f to %.1f\n",
        what, figures.arrivalSeconds, figures.longestTaskMs, figures.longestWaitMs, figures.rssBeforeMiB,
        figures.rssAfterMiB, figures.peakMiB, figures.drawMs, figures.loadBefore, figures.loadAfter);
    std::string name = std::string(" (") + what + ")";
    bench::printFigure("longest main-thread task while the launch pictures arrive" + name, figures.longestTaskMs, "ms",
        "<= 16 ms");
    // What input meets: the sanitizer build of ./run.sh is held to 100 ms.
    bench::printFigure("longest wait of a posted task (input) while they arrive" + name, figures.longestWaitMs, "ms",
        "<= 100 ms");
    bench::printFigure("client memory (RSS) once they show" + name, figures.rssAfterMiB, "MiB", "-");
    bench::printFigure("one draw of the featured page" + name, figures.drawMs, "ms", "-");
}

} // namespace

int main()
{
    auto png = greyPng(kWidth, kHeight);
    if (png.empty()) {
        std::fprintf(stderr, "launch_pictures_bench: cannot make the picture\n");
        return 1;
    }
    std::printf("the picture: %d x %d, %zu bytes\n", kWidth, kHeight, png.size());
    auto padded = png;
    padded.resize(kPaddedBytes, '\0');
    struct Case {
        std::string name;
        const std::string& picture;
    };
    // What the page costs with pictures of a tile's own pixels, for comparison.
    auto tileSized = greyPng(208, 300);
    bool ok = true;
    for (const Case& c : { Case { "PNGs of " + std::to_string(png.size() >> 10) + " KiB", png },
             Case { "PNGs padded to 16 MiB", padded }, Case { "PNGs of a tile's 208 x 300", tileSized } }) {
        Figures figures;
        double load = loadAverage();
        bool ran = runInChild(c.picture, figures);
        figures.loadBefore = load;
        figures.loadAfter = loadAverage();
        if (!ran) {
            std::fprintf(stderr, "launch_pictures_bench: %s: the pictures did not all arrive\n", c.name.c_str());
            bench::printFigure(std::string("longest main-thread task while the launch pictures arrive (") + c.name
                    + ")",
                0, "ms", "failed");
            ok = false;
            continue;
        }
        report(c.name.c_str(), figures);
    }
    return ok ? 0 : 1;
}
