// The client as a member meets it, against the stand-in service on free loopback ports: a cold
// start (a fresh storage root each time) until the console has printed the first screen, with the
// peak memory of such a start; then one client that signs the demo account in and walks every
// screen with the console's gallery, as ./run.sh --gallery does, its peak memory once it quits,
// and the CPU it takes while nobody uses it after the walk. Run from a Release build (bench/run.sh).
//
//   build-release/bench/start_walk_bench [--starts N] [--idle SECONDS] [--client PATH] [--service PATH]
//                                        [--gallery DIR]
//
// --client and --service measure other builds of the two programs (a copy of an earlier build,
// say, beside this one in the same session). --gallery keeps the walk's pictures in DIR, to compare
// them with another build's.

#include "bench/support/ChildProcess.h"
#include "bench/support/Comparison.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kPrompt = "zelmora> ";

struct Settings {
    int starts = 10;
    int idleSeconds = 10;
    std::string client = ZELMORA_PROGRAM;
    std::string service = ZELMORA_DEVSERVICE_PROGRAM;
    std::string gallery;
};

Settings settingsFrom(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string option = argv[i];
        if (option == "--starts")
            settings.starts = std::max(1, std::atoi(argv[++i]));
        else if (option == "--idle")
            settings.idleSeconds = std::max(1, std::atoi(argv[++i]));
        else if (option == "--client")
            settings.client = argv[++i];
        else if (option == "--service")
            settings.service = argv[++i];
        else if (option == "--gallery")
            settings.gallery = argv[++i];
    }
    return settings;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double mebibytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// The stand-in's ready line tells the client where each host is, through the variables ./run.sh sets.
bool pointClientAt(const kit::Value& ready)
{
    auto field = [&](const char* name) { return ready.value(name, std::string()); };
    auto chat = field("chat");
    auto colon = chat.rfind(':');
    if (field("api").empty() || colon == std::string::npos)
        return false;
    setenv("ZELMORA_API_HOST", field("api").c_str(), 1);
    setenv("ZELMORA_API2_HOST", field("geo").c_str(), 1);
    setenv("ZELMORA_WEB_HOST", field("web").c_str(), 1);
    setenv("ZELMORA_WATERMARK_HOST", field("web").c_str(), 1);
    setenv("ZELMORA_MOBILE_WEB_HOST", field("mobileWeb").c_str(), 1);
    setenv("ZELMORA_OAUTH1_OPEN_HOST", field("microblog").c_str(), 1);
    setenv("ZELMORA_OAUTH1_API_HOST", field("microblog").c_str(), 1);
    setenv("ZELMORA_OAUTH2_HOST", field("microblog").c_str(), 1);
    setenv("ZELMORA_CHAT_HOST", chat.substr(0, colon).c_str(), 1);
    setenv("ZELMORA_CHAT_PORT", chat.substr(colon + 1).c_str(), 1);
    return true;
}

struct Start {
    double milliseconds = 0;
    double peakBytes = 0;
};

// One start in a fresh storage root: spawned until the first screen's prompt, then told to quit.
std::optional<Start> coldStart(const std::string& program, const fs::path& work, int index)
{
    auto root = work / ("start-" + std::to_string(index));
    fs::create_directories(root);
    bench::ChildProcess client({ program, "--console", "--root", root.string() }, work / "start.err");
    if (!client.started() || !client.readUntil(kPrompt, 30s))
        return std::nullopt;
    std::chrono::duration<double, std::milli> took = bench::ChildProcess::Clock::now() - client.startedAt();
    client.writeLine("quit");
    auto peak = client.waitForExit(30s);
    if (!peak)
        return std::nullopt;
    return Start { took.count(), *peak };
}

struct Walk {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakBytes = 0;
    double idleCpuPercent = -1;
    std::string answer;
};

std::optional<Walk> walkEveryScreen(const Settings& settings, const fs::path& work, const kit::Value& ready)
{
    auto root = work / "walk";
    fs::create_directories(root);
    bench::ChildProcess client({ settings.client, "--console", "--root", root.string() }, work / "walk.err");
    if (!client.started() || !client.readUntil(kPrompt, 30s))
        return std::nullopt;
    const std::vector<std::string> signIn = { "wait 1", "tap Me",
        "type \"E-mail or mobile\" " + ready.value("demoAccount", std::string()),
        "type Password " + ready.value("demoPassword", std::string()), "return", "wait 2" };
    for (const auto& command : signIn) {
        if (!client.writeLine(command) || !client.readUntil(kPrompt, 60s))
            return std::nullopt;
    }
    auto gallery = settings.gallery.empty() ? work / "gallery" : fs::absolute(settings.gallery);
    auto walkStarted = bench::ChildProcess::Clock::now();
    auto cpuBefore = client.cpuSeconds();
    if (!client.writeLine("gallery " + gallery.string()) || !client.readUntil(kPrompt, 900s))
        return std::nullopt;
    Walk walk;
    walk.seconds = std::chrono::duration<double>(bench::ChildProcess::Clock::now() - walkStarted).count();
    walk.cpuSeconds = client.cpuSeconds() - cpuBefore;
    walk.answer = client.lastRead();
    std::this_thread::sleep_for(2s); // What the last screen started settles first.
    auto before = client.cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(settings.idleSeconds));
    walk.idleCpuPercent = 100 * (client.cpuSeconds() - before) / settings.idleSeconds;
    client.writeLine("quit");
    auto peak = client.waitForExit(60s);
    if (!peak)
        return std::nullopt;
    walk.peakBytes = *peak;
    return walk;
}

// Every figure from one run of the stand-in; false when a step did not finish.
bool measure(const Settings& settings, const fs::path& work)
{
    bench::ChildProcess service({ settings.service, "--data", (work / "service").string(), "--api-port", "0",
                                    "--geo-port", "0", "--web-port", "0", "--mobile-web-port", "0", "--microblog-port",
                                    "0" },
        work / "service.err");
    auto ready = service.started() && service.readUntil("}\n", 30s) ? kit::parseJson(service.lastRead()) : std::nullopt;
    if (!ready || !ready->is_object() || !pointClientAt(*ready)) {
        std::fprintf(stderr, "start_walk_bench: the stand-in did not start (%s)\n", (work / "service.err").c_str());
        return false;
    }
    // The program's pages come from the disk once; every start after finds them cached.
    (void)coldStart(settings.client, work, -1);
    std::vector<double> times;
    std::vector<double> peaks;
    for (int i = 0; i < settings.starts; ++i) {
        auto start = coldStart(settings.client, work, i);
        if (!start) {
            std::fprintf(stderr, "start_walk_bench: start %d did not show its first screen\n", i);
            return false;
        }
        times.push_back(start->milliseconds);
        peaks.push_back(start->peakBytes);
        std::printf("start %d: first screen after %.1f ms, peak %.1f MiB\n", i, start->milliseconds,
            mebibytes(start->peakBytes));
    }
    auto walk = walkEveryScreen(settings, work, *ready);
    if (!walk) {
        std::fprintf(stderr, "start_walk_bench: the walk did not finish (%s)\n", (work / "walk.err").c_str());
        return false;
    }
    std::printf("%s\nthe walk took %.1f s (%.1f s of CPU); after it: peak %.1f MiB, idle CPU %.2f %% of one core over "
                "%d s\n\n",
        walk->answer.c_str(), walk->seconds, walk->cpuSeconds, mebibytes(walk->peakBytes), walk->idleCpuPercent,
        settings.idleSeconds);
    bench::printFigure("cold start to first screen (median)", median(times), "ms", "<= 50 ms");
    bench::printFigure("peak memory of a start (median)", mebibytes(median(peaks)), "MiB", "-");
    bench::printFigure("walking every screen with the gallery", walk->seconds, "s", "-");
    bench::printFigure("CPU of the walk", walk->cpuSeconds, "s", "-");
    bench::printFigure("peak memory after walking every screen", mebibytes(walk->peakBytes), "MiB", "< 64 MiB");
    bench::printFigure("idle CPU after the walk", walk->idleCpuPercent, "%", "about 0");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    auto work = fs::temp_directory_path() / ("start-walk-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    bool measured = measure(settingsFrom(argc, argv), work);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return measured ? 0 : 1;
}
