// Avatars served from a warm cache of 200 files: each read, decoded and brought to 110 x 135 by the
// avatar downloader, through the run loop, once on the global queue's workers and once inline on
// one thread. Compare the inline figure with decodeAndScaleToAvatar of image_bench (the same
// 640 x 960 JPEG), run in the same session. Run from a Release build: build-release/bench/avatar_cache_bench.

#include "Connect/IconDownloader.h"
#include "Connect/ImageCache.h"
#include "Modal/UserInfo.h"
#include "bench/support/PhotoJpeg.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCachedAvatars = 200;

std::string avatarUrl(int index)
{
    return "http://img.example/avatar/" + std::to_string(index) + ".jpg";
}

// A temporary storage root holding 200 cached avatars, removed at exit.
class WarmCache {
public:
    WarmCache()
        : m_root(std::filesystem::temp_directory_path() / ("avatar-bench-" + std::to_string(::getpid())))
    {
        kit::Paths::setRoot(m_root);
        auto jpeg = bench::photoJpeg();
        for (int i = 0; i < kCachedAvatars; ++i) {
            auto file = zelmora::ImageCache::directory() / zelmora::ImageCache::fileNameForUrl(*kit::Url::parse(avatarUrl(i)));
            if (kit::FileManager::writeFileAtomically(file, jpeg).isError())
                throw std::runtime_error("cannot fill the cache");
        }
    }
    ~WarmCache() { std::filesystem::remove_all(m_root); }

private:
    std::filesystem::path m_root;
};

void loadAllFromCache(benchmark::State& state, bool inlineWork)
{
    static WarmCache cache;
    kit::RunLoop::main().reset();
    kit::DispatchQueue::setInlineMode(inlineWork);
    for (auto _ : state) {
        std::vector<std::shared_ptr<zelmora::UserInfo>> members;
        std::vector<std::shared_ptr<zelmora::IconDownloader>> downloaders;
        for (int i = 0; i < kCachedAvatars; ++i) {
            members.push_back(std::make_shared<zelmora::UserInfo>());
            members.back()->avatarURL = avatarUrl(i);
            downloaders.push_back(zelmora::IconDownloader::create());
            downloaders.back()->setUserInfo(members.back());
            downloaders.back()->startDownload();
        }
        size_t next = 0; // Members fill in roughly in order; the check resumes where it stopped.
        auto allLoaded = [&] {
            while (next < members.size() && members[next]->avatarImage)
                ++next;
            return next == members.size();
        };
        if (!kit::RunLoop::main().runUntil(allLoaded, 120))
            state.SkipWithError("avatars did not arrive");
        benchmark::DoNotOptimize(members.front()->avatarImage);
        for (auto& downloader : downloaders)
            downloader->cancelDownload(); // Drops the row callbacks still waiting out their 0.1 s.
    }
    kit::DispatchQueue::setInlineMode(false);
    state.SetItemsProcessed(state.iterations() * kCachedAvatars);
}

void avatarsFromCacheOnTheGlobalQueue(benchmark::State& state)
{
    loadAllFromCache(state, false);
    state.SetLabel(std::to_string(kit::DispatchQueue::global().threadCount()) + " workers");
}

void avatarsFromCacheInline(benchmark::State& state)
{
    loadAllFromCache(state, true);
}

} // namespace

// An iteration loads all 200 avatars (about two seconds); a few give a median worth reading.
BENCHMARK(avatarsFromCacheOnTheGlobalQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(avatarsFromCacheInline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
