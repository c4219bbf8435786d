#pragma once

// What the network benchmarks share: the local server they talk to and the set-up of their run.

#include "bench/support/Comparison.h"
#include "bench/support/PairedRounds.h"
#include "bench/support/RateReporter.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/LocalHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <functional>
#include <string>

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

} // namespace bench
