/*
 * Checks the random helpers by swapping the source they draw from. A scripted source makes each
 * result predictable, a seeded engine shows repeatability and coverage, and the default source
 * must differ between installs. The source is shared by the whole process, so the fixture
 * reinstalls the default after each test.
 */
#include "kit/foundation/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <set>

using kit::Random;

namespace {

// Gives the scripted values in order, then zeros.
class ScriptedSource final : public kit::RandomSource {
public:
    explicit ScriptedSource(std::deque<std::uint64_t> values) : m_values(std::move(values)) { }
    std::uint64_t next() override
    {
        if (m_values.empty())
            return 0;
        auto value = m_values.front();
        m_values.pop_front();
        return value;
    }

private:
    std::deque<std::uint64_t> m_values;
};

class RandomTest : public testing::Test {
protected:
    ~RandomTest() override { Random::installDefaultSource(); }
    static void script(std::deque<std::uint64_t> values) { Random::installSource(std::make_shared<ScriptedSource>(std::move(values))); }
};

// The largest draw, used to reach upper bounds and to force a redraw.
constexpr std::uint64_t allOnes = ~std::uint64_t(0);

} // namespace

TEST_F(RandomTest, scriptedSourceDecidesEveryDraw)
{
    // For three values the draw is taken modulo 3: 0 gives 10, 4 gives 11. 2^64 is one more than a
    // multiple of 3, so the top value is surplus and is redrawn; 5 then gives 12. Bytes come
    // lowest first from each draw, eight from the first and two from the second.
    script({ 0, 4, allOnes, 5, 0, allOnes, 0x0807060504030201, 0x0A09 });
    EXPECT_EQ(Random::uniformInt(10, 12), 10);
    EXPECT_EQ(Random::uniformInt(12, 10), 11);   // Bounds in either order.
    EXPECT_EQ(Random::uniformInt(10, 12), 12);   // All ones would favour a remainder: drawn again.
    EXPECT_EQ(Random::uniformDouble(), 0.0);
    EXPECT_LT(Random::uniformDouble(), 1.0);
    EXPECT_EQ(Random::bytes(10), (std::vector<std::uint8_t> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_TRUE(Random::bytes(0).empty());
}

TEST_F(RandomTest, extremeRangesStayInBounds)
{
    script({ allOnes, 0 });
    // The range spans all 2^64 values, so its size doesn't fit in 64 bits; each draw maps straight
    // to one result.
    EXPECT_EQ(Random::uniformInt(LLONG_MIN, LLONG_MAX), LLONG_MAX);
    EXPECT_EQ(Random::uniformInt(LLONG_MIN, LLONG_MAX), LLONG_MIN);
    EXPECT_EQ(Random::uniformInt(5, 5), 5);
    script(std::deque<std::uint64_t>(100, allOnes)); // A source stuck on a redrawn value still ends.
    // 2^64 - 1 is divisible by 3, so even its plain remainder gives 0.
    EXPECT_EQ(Random::uniformInt(0, 2), 0);
}

TEST_F(RandomTest, seededSourcesRepeatAndCoverTheRange)
{
    // Installing a fresh engine on each call restarts the sequence, so equal seeds must give equal
    // lists.
    auto draws = [](std::uint64_t seed) {
        Random::installSource(std::make_shared<kit::EngineRandomSource>(seed));
        std::vector<long long> values;
        for (int i = 0; i < 2000; ++i)
            values.push_back(Random::uniformInt(-3, 3));
        return values;
    };
    auto first = draws(42);
    EXPECT_EQ(draws(42), first);
    EXPECT_NE(draws(43), first);
    EXPECT_EQ(std::set<long long>(first.begin(), first.end()), (std::set<long long> { -3, -2, -1, 0, 1, 2, 3 }));
    // These draws continue from the engine seeded with 43, and the upper bound itself must never
    // appear.
    for (int i = 0; i < 1000; ++i) {
        double d = Random::uniformDouble(2.0, 3.0);
        ASSERT_GE(d, 2.0);
        ASSERT_LT(d, 3.0);
    }
}

TEST_F(RandomTest, defaultSourceIsSeededDifferentlyEachTime)
{
    Random::installDefaultSource();
    auto a = Random::bytes(16);
    Random::installDefaultSource();
    EXPECT_NE(Random::bytes(16), a);
}
