// The pages a hostile web host may serve, each loaded into a web view on the phone's screen from a
// local server over the real network backend, as the client's web screens load theirs: a table of
// rows spanning to the int's end, a column span that overflows, one of 2^31 - 1, an ordered list
// that starts at 2^31 - 1 in roman numerals, 500,000 blanks, 24 pictures of 2000 x 2000, a page
// at the limits a real page may reach (tables, words, nested tables), and the pages that cost the
// layout library most for their size: words in tables inside tables, thousands of different words,
// style rules every element matches, rules that set many properties each, and selectors that walk
// up deep trees. Measured against a
// plain page: the longest the main loop was held (a probe thread posts a task every millisecond), the
// main thread's CPU from the load until the page and its pictures are in, and the growth of the
// resident memory. Each page loads in a child process of its own, stopped after a minute.
// Run from a Release build: build-release/bench/hostile_pages_bench [PART OF A PAGE'S NAME].

#include "bench/support/Comparison.h"
#include "bench/support/FiguresFromChild.h"
#include "bench/support/MainThreadProbe.h"
#include "bench/support/PngBytes.h"
#include "kit/foundation/Allocator.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/LocalHttpServer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/PageLimits.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPictureSide = 2000;
constexpr int kPictures = 24;

std::string repeated(std::string_view part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// A smooth picture: 16 MB of pixels in a few hundred KB.
std::string gradientPng(int side)
{
    std::vector<png_byte> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            auto* pixel =
                &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x))
                    * 3];
            pixel[0] = static_cast<png_byte>(x * 255 / side);
            pixel[1] = static_cast<png_byte>(y * 255 / side);
            pixel[2] = static_cast<png_byte>(y / 50 * 6);
        }
    }
    return bench::pngBytes(side, side, PNG_FORMAT_RGB, pixels);
}

// Words, tables and lists as a long real page has them, within every limit.
std::string pageAtTheLimits()
{
    std::string page = "<h1>Help</h1>";
    for (int section = 0; section < 28; ++section) {
        page += "<h2>Section</h2><p>" + repeated("Fill in your profile and add a few clear photos. ", 30) + "</p>";
        page += "<table><tr><th>Service<th colspan=2>Price" + repeated("<tr><td>Mail<td>1 month<td>30", 10)
            + "</table><ol start=3>" + repeated("<li>Step", 8) + "</ol>";
    }
    return page + repeated("<table><tr><td>", 8) + "deep";
}

// A word of seven letters of its own for each number.
std::string differentWord(unsigned number)
{
    std::string word;
    for (unsigned i = 0, rest = number * 2654435761u; i < 7; ++i, rest /= 26)
        word += static_cast<char>('a' + rest % 26);
    return word;
}

std::string differentWords(unsigned count)
{
    std::string words;
    for (unsigned i = 0; i < count; ++i)
        words += differentWord(i) + " ";
    return words;
}

// As close to every limit of the parse as one page comes, whatever the limits are: nearly all the
// elements, words and blanks, different words, style rules tried and properties they set that the
// limits allow. Paragraphs of words and blanks (a box each) make the elements; some rules apply to
// every paragraph, the others to none.
std::string pageAtEveryLimit()
{
    const kit::ui::PageLimits limits;
    // Each paragraph is an element and its text; the document, html, head, body, <style> and its text
    // are the rest.
    const std::size_t paragraphs = (limits.nodes - 6) / 2, elements = paragraphs + 4;
    const std::size_t applying = limits.styleProperties / paragraphs;
    const std::size_t tried = limits.styleMatches / elements - applying;
    std::string page = "<style>" + repeated("p{color:red}", static_cast<int>(applying))
        + repeated(".x{color:red}", static_cast<int>(tried)) + "</style>";
    // A word and its blank are two boxes (the style sheet's text is one); all the different texts but
    // "ab" and the blank are words of their own.
    const std::size_t words = (limits.textPieces - 1) / 2, different = limits.measuredTexts - 2;
    for (std::size_t paragraph = 0, word = 0; paragraph < paragraphs; ++paragraph) {
        page += "<p>";
        for (auto end = words * (paragraph + 1) / paragraphs; word < end; ++word)
            page += (word < different ? differentWord(static_cast<unsigned>(word)) : std::string("ab")) + " ";
    }
    return page;
}

struct HostilePage {
    const char* name;
    std::string html;
};

std::vector<HostilePage> hostilePages()
{
    return {
        { "a plain page", "<h1>Plain</h1><p>A plain page.</p>" },
        { "rowspan=2^31-1 x3", "<table>" + repeated("<tr><td rowspan=2147483647>x</td></tr>", 3) + "</table>" },
        { "colspan overflowing", "<table><tr><td colspan=\"-2074054200\">x</td></tr></table>" },
        { "colspan=2^31-1", "<table><tr><td colspan=2147483647>x</td></tr></table>" },
        { "ol start=2^31-1 roman",
            "<ol start=2147483647 style='list-style-type:upper-roman'>" + repeated("<li>x", 50) + "</ol>" },
        { "500,000 spaces", "<p>" + std::string(500'000, ' ') + "</p>" },
        { "24 pictures 2000x2000",
            [] {
                std::string page;
                for (int i = 0; i < kPictures; ++i)
                    page += "<img src='/big.png?" + std::to_string(i) + "'>";
                return page;
            }() },
        { "a long page at the limits", pageAtTheLimits() },
        { "a page at every limit of the parse", pageAtEveryLimit() },
        { "words in tables 3 deep at the limit", repeated("<table><tr><td>", 3) + "<p>" + repeated("ab cd ", 1750) },
        { "words in tables 8 deep", repeated("<table><tr><td>", 8) + "<p>" + repeated("ab cd ", 2000) },
        { "15,000 different words", "<p>" + differentWords(15'000) },
        { "1000 rules every element matches",
            "<style>" + repeated("p{color:red}", 1000) + "</style>" + repeated("<p>", 5800) },
        { "70 rules of many properties on every element",
            "<style>" + repeated("p{border:1px solid red;background:#eee;margin:1px;padding:2px}", 70) + "</style>"
                + repeated("<p>ab", 1400) },
        { "1000 selectors walking 60 levels",
            "<style>" + repeated("* * * * * * .c *{color:red}", 1000) + "</style>" + repeated("<div>", 60)
                + repeated("<p>", 5700) },
    };
}

double residentMebibytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

double mainThreadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Figures {
    bool loaded = false;
    double longestHoldMs = 0;
    double mainThreadMs = 0;
    double rssGrowthMiB = 0;
};

class PageWatcher final : public kit::ui::WebViewDelegate {
public:
    bool ended = false;
    bool failed = false;
    void webViewDidFinishLoad(kit::ui::WebView&) override { ended = true; }
    void webViewDidFailLoadWithError(kit::ui::WebView&, const kit::Error&) override { ended = failed = true; }
};

Figures loadPage(const std::string& html, const std::string& picture)
{
    kit::Allocator::returnLargeBlocksWhenFreed(); // As the client's main() does.
    kit::testing::UiPlatformReset platform;
    kit::Clock::installSystemClock();
    kit::testing::LocalHttpServer server;
    server.setLogsRequests(false);
    kit::testing::HttpServerReply page;
    page.body = html;
    page.contentType = "text/html; charset=utf-8";
    server.respond("GET", "/page.html", page);
    kit::testing::HttpServerReply png;
    png.body = picture;
    png.contentType = "image/png";
    server.respond("GET", "/big.png", png);

    auto window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
    auto controller = kit::ui::ViewController::create();
    auto web = kit::ui::WebView::create(window->bounds());
    auto watcher = std::make_shared<PageWatcher>();
    web->setDelegate(watcher);
    controller->view()->addSubview(web);
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    (void)kit::ui::ViewPainter::ofScreen();
    (void)kit::RunLoop::main().runUntil([] { return false; }, 0.2);

    Figures figures;
    auto rssBefore = residentMebibytes();
    auto cpuBefore = mainThreadCpuMilliseconds();
    {
        bench::MainThreadProbe probe;
        web->loadRequest(kit::UrlRequest(kit::Url::parse(server.url("/page.html"))));
        figures.loaded = kit::RunLoop::main().runUntil([&] { return watcher->ended; }, 60) && !watcher->failed;
        // The pictures, then a second of quiet; each frame drawn as the window would.
        auto quietSince = Clock::now();
        auto requests = server.requestCount();
        while (Clock::now() - quietSince < std::chrono::seconds(1)) {
            (void)kit::RunLoop::main().runUntil([] { return false; }, 0.05);
            (void)kit::ui::ViewPainter::ofScreen();
            if (server.requestCount() != requests) {
                requests = server.requestCount();
                quietSince = Clock::now();
            }
        }
        figures.longestHoldMs = probe.longestMilliseconds();
    }
    figures.mainThreadMs = mainThreadCpuMilliseconds() - cpuBefore;
    figures.rssGrowthMiB = residentMebibytes() - rssBefore;
    return figures;
}

// Loads one page in a child stopped after a minute; false when the child failed or was stopped.
bool loadInChild(const std::string& html, const std::string& picture, Figures& figures)
{
    return bench::figuresFromChild(figures, [&](Figures& measured) {
        alarm(60);
        measured = loadPage(html, picture);
        return true;
    });
}

} // namespace

int main(int argc, char** argv)
{
    std::string_view only = argc > 1 ? argv[1] : "";
    auto picture = gradientPng(kPictureSide);
    std::printf("the picture: %d x %d, %zu bytes\n", kPictureSide, kPictureSide, picture.size());
    bool ok = !picture.empty();
    Figures plain;
    for (const auto& [name, html] : hostilePages()) {
        if (std::string_view(name).find(only) == std::string_view::npos && std::string_view(name) != "a plain page")
            continue;
        Figures figures;
        if (!loadInChild(html, picture, figures)) {
            std::printf("%s: the client crashed or was stopped after a minute\n", name);
            bench::printFigure(std::string("longest main-thread hold loading a hostile page (") + name + ")", 0, "ms",
                "failed");
            ok = false;
            continue;
        }
        if (std::string_view(name) == "a plain page")
            plain = figures;
        std::printf("%s: %s; longest main-loop hold %.1f ms, main thread %.1f ms of CPU, RSS %+.1f MiB "
                    "(%+.1f MiB over a plain page)\n",
            name, figures.loaded ? "shown" : "refused", figures.longestHoldMs, figures.mainThreadMs,
            figures.rssGrowthMiB, figures.rssGrowthMiB - plain.rssGrowthMiB);
        std::string what = std::string(" (") + name + ")";
        bench::printFigure("longest main-thread hold loading a hostile page" + what, figures.longestHoldMs, "ms",
            "<= 100 ms");
        bench::printFigure("memory over a plain page's" + what, figures.rssGrowthMiB - plain.rssGrowthMiB, "MiB",
            "<= 64 MiB");
    }
    return ok ? 0 : 1;
}
