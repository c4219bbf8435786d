#include "MoreTestSupport.h"

#include "Connect/ImageCache.h"
#include "More/CacheClearing.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zelmora::testing {
namespace {

class CacheClearingTest : public MoreTest {
protected:
    static void put(const std::filesystem::path& file)
    {
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, "x").isError());
    }

    // Runs a clearing to its end; answers the progress steps in the order they came.
    std::vector<std::pair<int, int>> clear()
    {
        std::mutex mutex;
        std::vector<std::pair<int, int>> steps;
        std::thread::id mainThread = std::this_thread::get_id();
        bool finished = false;
        CacheClearing::start(
            [&](int handled, int total) {
                EXPECT_NE(std::this_thread::get_id(), mainThread);
                std::lock_guard lock(mutex);
                steps.emplace_back(handled, total);
            },
            [&] {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                finished = true;
            });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return finished; }, 10));
        std::lock_guard lock(mutex);
        return steps;
    }
};

TEST_F(CacheClearingTest, clearsBothCachesItemByItemUpToNOfNAndKeepsTheVoiceClips)
{
    const auto images = ImageCache::directory();
    const auto documents = kit::Paths::documents();
    put(images / "a1");
    put(images / "sub" / "b1");
    put(images / "sub" / "b2");
    put(documents / "cache" / "c1");
    const auto clip = ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech") / "77.amr";
    put(clip);
    const auto settings = ZelmoraLocalData::userConfigArchivePath();
    put(settings);

    const auto steps = clear();
    // a1, sub, sub/b1, sub/b2, c1: deleting "sub" takes its files along, and their own deletion
    // then fails without stopping the count.
    const std::vector<std::pair<int, int>> expected = { { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 5 } };
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(kit::FileManager::listRecursively(images).empty());
    EXPECT_TRUE(kit::FileManager::isDirectory(images));
    EXPECT_TRUE(kit::FileManager::listRecursively(documents / "cache").empty());
    EXPECT_TRUE(kit::FileManager::fileExists(clip));
    EXPECT_TRUE(kit::FileManager::fileExists(settings));
}

TEST_F(CacheClearingTest, withNothingToDeleteTheFinishStillComes)
{
    EXPECT_TRUE(clear().empty());
}

TEST_F(CacheClearingTest, theProgressCallbackIsLetGoBeforeTheMainLoopHearsOfTheEnd)
{
    put(ImageCache::directory() / "a1");
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    bool releasedBeforeFinish = false;
    bool finished = false;
    CacheClearing::start([held = std::move(held)](int, int) { ++*held; },
        [&] {
            releasedBeforeFinish = watch.expired();
            finished = true;
        });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return finished; }, 10));
    EXPECT_TRUE(releasedBeforeFinish);
}

} // namespace
} // namespace zelmora::testing
