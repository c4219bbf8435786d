// The cost of the request layer: 10,000 requests with JSON replies through THttpAsyncAction and
// the per-screen queue, against bare kit::UrlConnection doing the same requests, in the same run,
// once over the scripted backend (all that is measured is our own work) and once over curl to a
// server on 127.0.0.1. Prints the layer's overhead per request at the end. Build it in a Release
// tree without sanitizers:
//     cmake -B build-rel -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target request_bench
//     build-rel/bench/request_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "bench/support/NetworkBenchmarks.h"

#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlConnection.h"
#include "kit/testing/FakeTransport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRequests = 10000;
constexpr int kInFlight = 8;
const char* kReply = R"({"retcode":1,"msg_list":[{"uid":1001,"nickname":"a","age":"25"},{"uid":1002,"nickname":"b"}]})";
const char* kQuery = "uid=1001&page=1&token=0123456789abcdef";

using Done = std::function<void(bool succeeded)>;

// Starts requests `inFlight` at a time until `total` have been answered; `start(i, done)` sends
// request i and calls `done` when its reply is in. Answers an error for the round when a request
// failed or went unanswered.
std::string runRequests(int total, int inFlight, const std::function<void(int, Done)>& start)
{
    int started = 0;
    int completed = 0;
    int failed = 0;
    std::function<void()> next = [&] {
        int index = started++;
        start(index, [&](bool succeeded) {
            ++completed;
            failed += succeeded ? 0 : 1;
            if (started < total)
                next();
        });
    };
    for (int i = 0; i < inFlight && started < total; ++i)
        next();
    if (!kit::RunLoop::main().runUntil([&] { return completed == total; }, 120))
        return "only " + std::to_string(completed) + " of " + std::to_string(total) + " requests were answered";
    return failed > 0 ? std::to_string(failed) + " of " + std::to_string(total) + " requests failed" : "";
}

struct BareDelegate final : kit::UrlConnectionDelegate {
    explicit BareDelegate(Done onDone)
        : done(std::move(onDone))
    {
    }
    void connectionDidReceiveData(kit::UrlConnection&, std::string_view data) override { body.append(data); }
    void connectionDidFinishLoading(kit::UrlConnection&) override { done(!body.empty()); }
    void connectionDidFailWithError(kit::UrlConnection&, const kit::Error&) override { done(false); }
    std::string body;
    Done done;
};

// The same GET the action sends, built once: the bare path does no request building of its own.
std::string runBare(const std::string& url, int inFlight)
{
    kit::UrlRequest request(kit::Url::parse(url + "?" + kQuery), "GET", 20);
    return runRequests(kRequests, inFlight,
        [&](int, Done done) { kit::UrlConnection::create(request, std::make_shared<BareDelegate>(std::move(done))); });
}

} // namespace

namespace zelmora {

// A screen that keeps its requests in a queue and removes each one in its callback, as owners do.
class BenchScreen final : public kit::Object, public THttpAsyncActionDelegate {
public:
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string&) override { finish(catalog, false); }
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override
    {
        benchmark::DoNotOptimize(value.size());
        finish(catalog, true);
    }
    void finish(uint32_t catalog, bool succeeded)
    {
        queue.removeFinishedAction(catalog);
        if (auto found = pending.find(catalog); found != pending.end()) {
            auto done = std::move(found->second);
            pending.erase(found);
            done(succeeded);
        }
    }

    HttpAsyncActionQueue queue;
    std::map<uint32_t, std::function<void(bool)>> pending;
};

} // namespace zelmora

namespace {

std::string runActions(const std::string& baseUrl, int inFlight)
{
    auto screen = std::make_shared<zelmora::BenchScreen>();
    return runRequests(kRequests, inFlight, [&](int index, Done done) {
        auto catalog = static_cast<uint32_t>(index);
        screen->pending.emplace(catalog, std::move(done));
        (void)screen->queue.addTAction(zelmora::THttpAsyncAction::create(baseUrl, "GET", kQuery, catalog, screen));
    });
}

using Run = std::string (*)(const std::string& url, int inFlight);

void overFake(benchmark::State& state, Run run)
{
    kit::testing::FakeTransport fake;
    fake.respond("GET", "/bench", kReply);
    for (auto _ : state) {
        if (auto failure = run("http://127.0.0.1:1/bench", kInFlight); !failure.empty())
            return state.SkipWithError(failure.c_str());
        fake.clear();
        fake.respond("GET", "/bench", kReply);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

void overCurl(benchmark::State& state, Run run)
{
    for (auto _ : state) {
        if (auto failure = run(bench::benchServer(kReply).url("/bench"), kInFlight); !failure.empty())
            return state.SkipWithError(failure.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

void BM_BareUrlConnection_Fake(benchmark::State& state) { overFake(state, runBare); }
void BM_THttpAsyncActionQueue_Fake(benchmark::State& state) { overFake(state, runActions); }
void BM_BareUrlConnection_Curl(benchmark::State& state) { overCurl(state, runBare); }
void BM_THttpAsyncActionQueue_Curl(benchmark::State& state) { overCurl(state, runActions); }

// Each pair runs in both orders, each benchmark warmed up first, so neither side pays alone for
// opening connections; the summary's ratio is the median of the rounds' own (see PairedRounds).
constexpr int kRounds = 8;

const bool registered = [] {
    auto configure = [](benchmark::internal::Benchmark* run) {
        run->UseRealTime()->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->MinTime(0.5);
    };
    bench::registerPairedRounds({ "BM_BareUrlConnection_Fake", BM_BareUrlConnection_Fake },
        { "BM_THttpAsyncActionQueue_Fake", BM_THttpAsyncActionQueue_Fake }, kRounds, configure);
    bench::registerPairedRounds({ "BM_BareUrlConnection_Curl", BM_BareUrlConnection_Curl },
        { "BM_THttpAsyncActionQueue_Curl", BM_THttpAsyncActionQueue_Curl }, kRounds, configure);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return bench::runNetworkBenchmarks(argc, argv, kReply, [](const bench::RateReporter& reporter) {
        for (const char* backend : { "Fake", "Curl" }) {
            auto rates = bench::pairedRates(reporter, std::string("BM_THttpAsyncActionQueue_") + backend,
                std::string("BM_BareUrlConnection_") + backend, kRounds);
            double bare = rates.bare > 0 ? 1e6 / rates.bare : 0;
            double ours = rates.ours > 0 ? 1e6 / rates.ours : 0;
            if (bare > 0 && ours > 0)
                std::printf("%s: bare UrlConnection %.2f us/request, THttpAsyncAction + queue %.2f us/request, "
                            "overhead %.2f us/request\n", backend, bare, ours, ours - bare);
            bench::printPairedComparison(std::string("request layer over ") + backend, rates, "us/req",
                "ours - bare < 10 us/req", [](double rate) { return 1e6 / rate; });
        }
    });
}
