// The emoticon packs of a first start: the service lists 200 packs and every archive (one small
// picture, or eight) arrives at once, through the assistant as the program runs it: each archive
// stored, unpacked and recorded in the user defaults. Figures: the time from the list to the last
// pack recorded, and how the main thread was held meanwhile and until the defaults were written
// (the longest task, and the tasks over 2 ms added up). Most of the time goes to flushing files, so
// the storage root lies on the disk of the temporary folder; run it where that is a disk, not memory.
//
//   build-release/bench/emoticon_packs_bench

#include "App/AssistManager.h"
#include "bench/support/Comparison.h"
#include "bench/support/MainThreadProbe.h"
#include "tests/App/ZipMaker.h"

#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/testing/FakeTransport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPacks = 200;

kit::Value packList()
{
    kit::Value packs = kit::Value::array();
    for (int i = 0; i < kPacks; ++i) {
        packs.push_back({ { "empackId", std::to_string(i) }, { "empackver", "1" },
            { "empackDownloadUrl", "http://127.0.0.1:18080/files/" + std::to_string(i) + ".zip" } });
    }
    return kit::Value { { "retcode", 1 }, { "eminfo", packs } };
}

std::string packArchive(const std::filesystem::path& scratch, int picturesPerPack)
{
    std::vector<zelmora::testing::ZipEntry> pictures;
    for (int i = 0; i < picturesPerPack; ++i)
        pictures.push_back({ "face" + std::to_string(i) + ".png", std::string(1500, char('a' + i)) });
    return zelmora::testing::zipBytes(scratch, pictures);
}

struct Figures {
    double handledMilliseconds = 0; // 0 when not every archive was handled.
    double longestTaskMilliseconds = 0;
    double heldMilliseconds = 0;
};

Figures firstStart(const std::filesystem::path& root, int picturesPerPack)
{
    std::filesystem::create_directories(root);
    kit::Paths::setRoot(root);
    kit::UserDefaults::resetStandard();
    const std::string list = kit::toJsonText(packList());
    const std::string archive = packArchive(root / "scratch.zip", picturesPerPack);
    kit::testing::FakeTransport fake;
    fake.respondWith([&](const kit::testing::FakeRequest& request) {
        if (request.path == "/photo/http_empack_list.php")
            return kit::testing::FakeReply::json(list);
        return kit::testing::FakeReply::bytes(archive, "application/zip");
    });
    auto assistant = zelmora::AssistManager::create();
    auto installed = [] {
        kit::Value packs = kit::UserDefaults::standard().objectForKey("eminfo");
        return packs.size() == kPacks && packs.back().value("empackver", "") == "1";
    };
    Figures figures;
    {
        bench::MainThreadProbe probe;
        const auto started = std::chrono::steady_clock::now();
        assistant->getEmPackList();
        auto allHandled = [&fake, &installed] {
            return fake.requests().size() == kPacks + 1 && fake.pendingCount() == 0 && installed();
        };
        if (!kit::RunLoop::main().runUntil(allHandled, 600))
            return {};
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        figures.handledMilliseconds = took.count();
        // Defaults written a while after the last change still hold the main thread.
        kit::RunLoop::main().runUntil([] { return false; }, 1.5);
        figures.longestTaskMilliseconds = probe.longestMilliseconds();
        figures.heldMilliseconds = probe.heldMilliseconds();
    }
    return figures;
}

// Each figure's median over three first starts.
Figures medianOfThree(const std::filesystem::path& root, int picturesPerPack)
{
    std::vector<Figures> runs;
    for (int run = 0; run < 3; ++run) {
        std::filesystem::remove_all(root);
        runs.push_back(firstStart(root / std::to_string(run), picturesPerPack));
    }
    std::filesystem::remove_all(root);
    if (std::any_of(runs.begin(), runs.end(), [](const Figures& run) { return run.handledMilliseconds == 0; }))
        return {};
    auto median = [&runs](double Figures::*figure) {
        std::vector<double> values;
        for (const auto& run : runs)
            values.push_back(run.*figure);
        std::sort(values.begin(), values.end());
        return values[1];
    };
    return { median(&Figures::handledMilliseconds), median(&Figures::longestTaskMilliseconds),
        median(&Figures::heldMilliseconds) };
}

bool print(const std::string& packs, const Figures& figures)
{
    const std::string what = "emoticon packs of " + packs + ", 200 archives at a first start, ";
    bench::printFigure(what + "until all recorded (median of 3)", figures.handledMilliseconds, "ms", "-");
    bench::printFigure(what + "main thread held in tasks over 2 ms (median of 3)", figures.heldMilliseconds, "ms", "-");
    bench::printFigure(what + "longest main-thread task (median of 3)", figures.longestTaskMilliseconds, "ms", "-");
    return figures.handledMilliseconds > 0;
}

} // namespace

int main()
{
    const auto root = std::filesystem::temp_directory_path() / ("emoticon-packs-bench-" + std::to_string(::getpid()));
    const bool onePicture = print("1 picture", medianOfThree(root, 1));
    const bool eightPictures = print("8 pictures", medianOfThree(root, 8));
    return onePicture && eightPictures ? 0 : 1;
}
