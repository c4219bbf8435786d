// Requests per second through kit::UrlConnection (curl multi driven from the main run loop) against
// a bare curl multi loop doing the same requests, both to the local server in the same run. Prints
// the ratio at the end. Build it in a Release tree without sanitizers, e.g.
//     cmake -B build-rel -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target url_connection_bench
//     build-rel/bench/url_connection_bench

#include "bench/support/NetworkBenchmarks.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlConnection.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRequestsPerIteration = 200;
const char* kReply = R"({"retcode":1,"msg_list":[{"uid":1001,"nickname":"a"},{"uid":1002,"nickname":"b"}]})";

std::string benchUrl()
{
    return bench::benchServer(kReply).url("/bench?uid=1001&page=1");
}

// Keeps `inFlight` requests running until `total` have completed; answers an error for the round
// when a request failed or went unanswered.
std::string runThroughUrlConnection(int total, int inFlight)
{
    auto& loop = kit::RunLoop::main();
    auto url = kit::Url::parse(benchUrl());
    int started = 0;
    int completed = 0;
    int failed = 0;
    std::function<void()> startOne = [&] {
        ++started;
        kit::UrlConnection::sendAsynchronousRequest(kit::UrlRequest(url, "GET", 20), [&](const kit::Result<kit::UrlReply>& reply) {
            if (reply.isError() || reply.value().data.size() < 10)
                ++failed;
            ++completed;
            if (started < total)
                startOne();
        });
    };
    for (int i = 0; i < inFlight && started < total; ++i)
        startOne();
    if (!loop.runUntil([&] { return completed == total; }, 60))
        return "only " + std::to_string(completed) + " of " + std::to_string(total) + " requests were answered";
    return failed > 0 ? std::to_string(failed) + " of " + std::to_string(total) + " requests failed" : "";
}

size_t collect(char* data, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// One request slot of the bare loop: its easy handle is made once and sent again for each request,
// as a careful user of the library does (the connection cache and the handle's buffers are kept).
struct BareRequest {
    CURL* easy = nullptr;
    std::string body;
};

void startBare(CURLM* multi, BareRequest& request, const std::string& url)
{
    request.body.clear();
    if (!request.easy) {
        request.easy = curl_easy_init();
        curl_easy_setopt(request.easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(request.easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(request.easy, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(request.easy, CURLOPT_WRITEDATA, &request.body);
        curl_easy_setopt(request.easy, CURLOPT_PRIVATE, &request);
    }
    curl_multi_add_handle(multi, request.easy);
}

constexpr int kInFlights[] = { 1, 8 };
constexpr int kMostInFlight = 8;
static_assert(std::ranges::max(kInFlights) <= kMostInFlight);

// The slots of the whole run, so that rounds after the first reuse their handles as ours does. Never
// resized: each handle holds the address of its slot's body.
BareRequest* bareSlots()
{
    static BareRequest slots[kMostInFlight];
    return slots;
}

// The library's own way to wait: curl_multi_poll as soon as nothing is left to do, as ours sleeps at
// once when its loop has nothing to run.
std::string runThroughBareCurl(CURLM* multi, int total, int inFlight)
{
    auto url = benchUrl();
    BareRequest* slots = bareSlots();
    int started = 0;
    int completed = 0;
    int failed = 0;
    for (int slot = 0; slot < inFlight && started < total; ++slot, ++started)
        startBare(multi, slots[slot], url);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (completed < total) {
        if (std::chrono::steady_clock::now() > deadline)
            return "only " + std::to_string(completed) + " of " + std::to_string(total) + " requests were answered";
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        bool added = false;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            BareRequest* request = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            if (message->data.result != CURLE_OK || request->body.size() < 10)
                ++failed;
            curl_multi_remove_handle(multi, request->easy);
            ++completed;
            if (started++ < total) {
                startBare(multi, *request, url);
                added = true;
            }
        }
        if (!added && completed < total) // A handle just added starts on the next perform.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    return failed > 0 ? std::to_string(failed) + " of " + std::to_string(total) + " requests failed" : "";
}

void BM_UrlConnection(benchmark::State& state)
{
    for (auto _ : state) {
        if (auto failure = runThroughUrlConnection(kRequestsPerIteration, static_cast<int>(state.range(0)));
            !failure.empty())
            return state.SkipWithError(failure.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kRequestsPerIteration);
}

// One multi handle for the whole run, keeping its connections open as the network thread keeps its
// own: a new one per round opened eight connections at once, more than the local server's listen
// backlog takes, and a dropped connection attempt cost the bare side a second now and then.
CURLM* bareMulti()
{
    static CURLM* multi = [] {
        CURLM* created = curl_multi_init();
        curl_multi_setopt(created, CURLMOPT_MAXCONNECTS, 16L);
        return created;
    }();
    return multi;
}

void BM_BareCurlMulti(benchmark::State& state)
{
    for (auto _ : state) {
        if (auto failure = runThroughBareCurl(bareMulti(), kRequestsPerIteration, static_cast<int>(state.range(0)));
            !failure.empty())
            return state.SkipWithError(failure.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kRequestsPerIteration);
}

// Each in-flight count runs in rounds, ours and bare back to back in both orders, each warmed up
// first: on a shared machine the load drifts, and a pair run minutes apart compares the drift. Many
// short rounds rather than a few long ones: the summary's ratio is the median of the rounds' own.
constexpr int kRounds = 16;

// Google Benchmark adds the argument: "BM_UrlConnection/round:2" runs as "BM_UrlConnection/round:2/8".
const bool registered = [] {
    for (int inFlight : kInFlights) {
        bench::registerPairedRounds({ "BM_UrlConnection", BM_UrlConnection }, { "BM_BareCurlMulti", BM_BareCurlMulti },
            kRounds, [inFlight](benchmark::internal::Benchmark* run) {
                run->Arg(inFlight)->UseRealTime()->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.05)->MinTime(0.2);
            });
    }
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return bench::runNetworkBenchmarks(argc, argv, kReply, [](const bench::RateReporter& reporter) {
        for (int inFlight : kInFlights) {
            auto rates = bench::pairedRates(reporter, "BM_UrlConnection", "BM_BareCurlMulti", kRounds,
                "/" + std::to_string(inFlight));
            bench::printPairedComparison("UrlConnection, " + std::to_string(inFlight) + " in flight", rates, "req/s",
                "ratio >= 0.9 quiet, >= 0.5 under load");
        }
    });
}
