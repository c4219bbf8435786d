#include "kit/foundation/Random.h"

#include <limits>
#include <mutex>
#include <utility>

namespace kit {

namespace {

struct SourceSlot {
    std::mutex mutex;
    std::shared_ptr<RandomSource> source = std::make_shared<EngineRandomSource>();
};

SourceSlot& slot()
{
    static SourceSlot slot;
    return slot;
}

std::uint64_t nextBits()
{
    SourceSlot& s = slot();
    std::lock_guard lock(s.mutex);
    return s.source->next();
}

// Uniform over [0, limit) for limit > 0. Draws from the top 2^64 mod limit values are redrawn so
// that no remainder comes up more often; a scripted source that only gives such values is taken
// as it is after a while rather than looping for ever.
std::uint64_t belowLimit(std::uint64_t limit)
{
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t excess = (max % limit + 1) % limit;
    std::uint64_t bits = nextBits();
    for (int attempt = 0; excess != 0 && bits > max - excess && attempt < 64; ++attempt)
        bits = nextBits();
    return bits % limit;
}

} // namespace

EngineRandomSource::EngineRandomSource()
{
    std::random_device device;
    std::seed_seq seed { device(), device(), device(), device() };
    m_engine.seed(seed);
}

void Random::installSource(std::shared_ptr<RandomSource> source)
{
    if (!source)
        source = std::make_shared<EngineRandomSource>();
    SourceSlot& s = slot();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

void Random::installDefaultSource()
{
    installSource(std::make_shared<EngineRandomSource>());
}

long long Random::uniformInt(long long low, long long high)
{
    if (low > high)
        std::swap(low, high);
    std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    std::uint64_t offset = span == std::numeric_limits<std::uint64_t>::max() ? nextBits() : belowLimit(span + 1);
    return static_cast<long long>(static_cast<std::uint64_t>(low) + offset);
}

double Random::uniformDouble()
{
    return static_cast<double>(nextBits() >> 11) * 0x1.0p-53;
}

double Random::uniformDouble(double low, double high)
{
    return low + (high - low) * uniformDouble();
}

std::vector<std::uint8_t> Random::bytes(std::size_t count)
{
    std::vector<std::uint8_t> result(count);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 8 == 0)
            bits = nextBits();
        result[i] = static_cast<std::uint8_t>(bits >> (8 * (i % 8)));
    }
    return result;
}

} // namespace kit
