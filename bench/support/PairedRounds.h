#pragma once

// Two sides measured in rounds, back to back in alternating order: "BM_Ours/round:<n><suffix>"
// beside "BM_Bare/round:<n><suffix>". The load of a shared machine drifts within seconds, so each
// round's ratio holds two figures taken a moment apart, and their median is the run's ratio; each
// side's own median stands beside it. A round in which either side failed counts as failed and
// gives no ratio; the row says how many did.

#include "bench/support/RateReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct PairedRounds {
    double ours = 0; // Median of ours over the rounds in which it ran.
    double bare = 0;
    double ratio = 0; // Median of the rounds' ours / bare; 0 when no round gave both.
    int rounds = 0;
    int failed = 0; // Rounds in which either side failed or gave no figure.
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
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string oursName = roundName(ours, round) + suffix;
        std::string bareName = roundName(bare, round) + suffix;
        double oursRate = reporter.failed(oursName) ? 0 : reporter.rate(oursName);
        double bareRate = reporter.failed(bareName) ? 0 : reporter.rate(bareName);
        if (oursRate > 0)
            oursRates.push_back(oursRate);
        if (bareRate > 0)
            bareRates.push_back(bareRate);
        if (oursRate > 0 && bareRate > 0)
            ratios.push_back(oursRate / bareRate);
        else
            ++failed;
    }
    return { median(oursRates), median(bareRates), median(ratios), rounds, failed };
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

// A row of paired rounds (see PairedRounds): each side is its median over the rounds and the ratio
// is the median of the rounds' own, so the three need not agree exactly; the row says so, and how
// many rounds failed. `shown` turns a rate into the figure printed (a time per item, say).
inline void printPairedComparison(const std::string& what, const PairedRounds& rates, const std::string& unit,
    const std::string& goal, double (*shown)(double) = nullptr)
{
    std::string failed = rates.failed > 0 ? ", " + std::to_string(rates.failed) + " failed" : "";
    std::string rounds = "median of " + std::to_string(rates.rounds) + " rounds" + failed;
    auto side = [&](double rate) {
        if (rate <= 0)
            return std::string("-");
        char text[64];
        std::snprintf(text, sizeof text, "%.4g %s median", shown ? shown(rate) : rate, unit.c_str());
        return std::string(text);
    };
    if (rates.ratio <= 0) {
        std::printf("comparison: %s | %s | %s | - (%s) | %s\n", what.c_str(), side(rates.ours).c_str(),
            side(rates.bare).c_str(), rounds.c_str(), goal.c_str());
        return;
    }
    std::printf("comparison: %s | %s | %s | %.3f (%s) | %s\n", what.c_str(), side(rates.ours).c_str(),
        side(rates.bare).c_str(), rates.ratio, rounds.c_str(), goal.c_str());
}

} // namespace bench
