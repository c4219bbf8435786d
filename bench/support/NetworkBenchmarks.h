#pragma once

// What the network benchmarks share: the local server they talk to and the set-up of their run.

#include "bench/support/Comparison.h"
#include "bench/support/RateReporter.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/LocalHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Answers GET /bench with `reply`, which the first call sets. Never destroyed: its workers may still
// hold a kept-alive connection at exit.
inline kit::testing::LocalHttpServer& benchServer(const char* reply)
{
    static auto* local = [reply] {
        // The client under test and the bare one each keep their connections open.
        auto* created = new kit::testing::LocalHttpServer(32);
        created->setKeepAlive(true);
        created->setLogsRequests(false);
        created->respond("GET", "/bench", reply);
        return created;
    }();
    return *local;
}

// Starts the server before anything is timed, runs the benchmarks on the real clock and a fresh main
// run loop, then lets `summary` print how their rates compare.
inline int runNetworkBenchmarks(int argc, char** argv, const char* reply,
    const std::function<void(const RateReporter&)>& summary)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    kit::Clock::installSystemClock();
    kit::RunLoop::main().reset();
    benchServer(reply);
    RateReporter reporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}

// Two sides measured in rounds, back to back in alternating order: "BM_Ours/round:<n><suffix>"
// beside "BM_Bare/round:<n><suffix>". The load of a shared machine drifts within seconds, so each
// round's ratio holds two figures taken a moment apart, and their median is the run's ratio; each
// side's own median stands beside it.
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

} // namespace bench
