#include "kit/net/ReplyBody.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using kit::ReplyBody;

namespace {

std::vector<std::string> chunksOf(std::size_t count, std::size_t bytes)
{
    std::vector<std::string> chunks;
    for (std::size_t i = 0; i < count; ++i)
        chunks.emplace_back(bytes, static_cast<char>('a' + i % 26));
    return chunks;
}

} // namespace

// A picture of megabytes was copied chunk by chunk into a string of its own, then into the
// downloader's buffer: the main thread spent a third of its time copying. Each byte is now written
// once, into the buffer that is handed over.
TEST(ReplyBodyTest, aGatheredBodyIsAppendedOnceIntoTheBufferThatIsHandedOver)
{
    auto chunks = chunksOf(64, 16u << 10);
    ReplyBody body(true, 8u << 20);
    body.expect(64 * (16 << 10));
    std::string expected;
    const char* first = nullptr;
    for (const auto& chunk : chunks) {
        body.append(chunk);
        expected += chunk;
        body.lend(chunk.size(), [&](std::string_view view) {
            EXPECT_EQ(view, chunk);
            if (!first)
                first = view.data();
        });
    }
    std::string taken = body.take();
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(static_cast<const void*>(taken.data()), static_cast<const void*>(first)) << "moved, never copied";
    EXPECT_TRUE(body.take().empty());
}

TEST(ReplyBodyTest, anAnnouncedLengthPastTheCapReservesOnlyTheCap)
{
    ReplyBody body(true, 1024);
    body.expect(1ll << 40);
    body.append("x");
    EXPECT_EQ(body.take(), "x");
}

// A body that is not gathered keeps only what it has not lent yet, and reuses its room.
TEST(ReplyBodyTest, aStreamedBodyKeepsOnlyWhatIsNotHandedOver)
{
    ReplyBody body(false, 8u << 20);
    const char* first = nullptr;
    for (const auto& chunk : chunksOf(8, 4096)) {
        body.append(chunk);
        body.lend(chunk.size(), [&](std::string_view view) {
            EXPECT_EQ(view, chunk);
            if (!first)
                first = view.data();
            EXPECT_EQ(view.data(), first) << "the same room for every chunk";
        });
    }
    EXPECT_TRUE(body.take().empty());
}

// A client may turn the run loop while it holds a view, and the rest of the reply may arrive and
// even be handed over meanwhile: the view still reads what it read.
TEST(ReplyBodyTest, aLentViewSurvivesGrowthAndHandingOverInsideTheLoan)
{
    for (bool gathers : { true, false }) {
        SCOPED_TRACE(gathers ? "gathered" : "streamed");
        ReplyBody body(gathers, 8u << 20);
        body.append("ab"); // A short text lives inside the string itself.
        std::string inner;
        std::string whole;
        body.lend(2, [&](std::string_view outer) {
            for (const auto& chunk : chunksOf(16, 1000)) {
                body.append(chunk);
                body.lend(chunk.size(), [&](std::string_view view) { inner += view; });
            }
            whole = body.take();
            EXPECT_EQ(outer, "ab");
        });
        EXPECT_EQ(inner.size(), 16000u);
        EXPECT_EQ(whole, gathers ? "ab" + inner : "");
    }
}
