#pragma once

// Two sides measured in rounds, back to back in alternating order: "BM_Ours/round:<n><suffix>"
// beside "BM_Bare/round:<n><suffix>". The load of a shared machine drifts within seconds, so each
// round's ratio holds two figures taken a moment apart, and their median is the run's ratio; each
// side's own median stands beside it.

#include "bench/support/RateReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct PairedRounds {
    double ours = 0;
    double bare = 0;
    double ratio = 0; // ours / bare; 0 when a side did not run.
};

inline std::string roundName(const std::string& name, int round)
{
    return name + "/round:" + std::to_string(round);
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline PairedRounds pairedRates(const RateReporter& reporter, const std::string& ours, const std::string& bare,
    int rounds, const std::string& suffix = "")
{
    std::vector<double> oursRates;
    std::vector<double> bareRates;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double oursRate = reporter.rate(roundName(ours, round) + suffix);
        double bareRate = reporter.rate(roundName(bare, round) + suffix);
        if (oursRate > 0)
            oursRates.push_back(oursRate);
        if (bareRate > 0)
            bareRates.push_back(bareRate);
        if (oursRate > 0 && bareRate > 0)
            ratios.push_back(oursRate / bareRate);
    }
    return { median(oursRates), median(bareRates), median(ratios) };
}

struct RoundSide {
    const char* name;
    void (*function)(benchmark::State&);
};

// Registers `rounds` rounds of the two sides: even rounds run `first` first, odd ones `second`, so
// that neither side always follows the other. `configure` sets each run's options (time, warm-up,
// arguments) alike for both.
inline void registerPairedRounds(const RoundSide& first, const RoundSide& second, int rounds,
    const std::function<void(benchmark::internal::Benchmark*)>& configure)
{
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const RoundSide& side = (round + turn) % 2 == 0 ? first : second;
            configure(benchmark::RegisterBenchmark(roundName(side.name, round).c_str(), side.function));
        }
    }
}

} // namespace bench
