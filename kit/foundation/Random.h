#pragma once

// Random numbers for the system's choices (picks, shuffles, sample data); not for secrets, whose
// keys and nonces come from libsodium. Every draw goes through one process-wide source, which
// tests replace with a seeded or scripted one to make the draws repeatable. Safe from any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace kit {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // 64 uniformly distributed bits.
    virtual std::uint64_t next() = 0;
};

// A 64-bit Mersenne Twister; seeded from std::random_device unless a seed is given.
class EngineRandomSource final : public RandomSource {
public:
    EngineRandomSource();
    explicit EngineRandomSource(std::uint64_t seed) : m_engine(seed) { }
    std::uint64_t next() override { return m_engine(); }

private:
    std::mt19937_64 m_engine;
};

class Random {
public:
    static void installSource(std::shared_ptr<RandomSource> source);
    static void installDefaultSource();

    // Uniform over [low, high], both included, without modulo bias; the bounds may come in either order.
    static long long uniformInt(long long low, long long high);
    // Uniform over [0, 1) in steps of 2^-53.
    static double uniformDouble();
    static double uniformDouble(double low, double high);
    static std::vector<std::uint8_t> bytes(std::size_t count);
};

} // namespace kit
