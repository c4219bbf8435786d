// Requests per second that the stand-in service (tools/devservice) answers over 8 kept-alive
// connections, each sending its next request once the last is answered, as the client's queues
// do: the member's message count, signed in (a token check and a database read per request).
// Against a bare httplib server answering a fixed reply of the same size in the same run. Each
// reply goes out as a head and a body; with Nagle's algorithm on, most bodies waited for the
// client's delayed acknowledgement, about 40 ms. Run from a Release build (bench/run.sh).

#include "bench/support/Comparison.h"
#include "bench/support/RateReporter.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Value.h"
#include "kit/testing/LocalHttpServer.h"
#include "tools/devservice/DevService.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kConnections = 8;
constexpr int kRequestsPerConnection = 25;

struct Target {
    std::string host; // "http://127.0.0.1:PORT"
    std::string path;
};

// Each connection sends its requests one after another; answers whether all came back 200.
bool runConnections(std::vector<std::unique_ptr<httplib::Client>>& clients, const std::string& path)
{
    std::vector<std::thread> threads;
    std::vector<int> failures(clients.size());
    for (size_t i = 0; i < clients.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int request = 0; request < kRequestsPerConnection; ++request) {
                auto reply = clients[i]->Get(path);
                if (!reply || reply->status != 200)
                    ++failures[i];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int failed : failures) {
        if (failed)
            return false;
    }
    return true;
}

void measure(benchmark::State& state, const Target& target)
{
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (int i = 0; i < kConnections; ++i) {
        clients.push_back(std::make_unique<httplib::Client>(target.host));
        clients.back()->set_keep_alive(true);
    }
    for (auto _ : state) {
        if (!runConnections(clients, target.path))
            state.SkipWithError("a request failed");
    }
    state.SetItemsProcessed(state.iterations() * kConnections * kRequestsPerConnection);
}

struct StandIn {
    std::filesystem::path data;
    std::unique_ptr<devservice::DevService> service;
    Target target;
};

StandIn& standIn()
{
    static StandIn* started = [] {
        auto* created = new StandIn;
        created->data = std::filesystem::temp_directory_path() / ("devservice-bench-" + std::to_string(::getpid()));
        devservice::DevServiceOptions options;
        options.dataDirectory = created->data;
        auto service = devservice::DevService::start(options);
        if (service.isError()) {
            std::fprintf(stderr, "the stand-in did not start: %s\n", service.error().message.c_str());
            std::exit(1);
        }
        created->service = std::move(service.value());
        httplib::Client client(created->service->urls().api);
        auto reply = client.Post("/sign/signoninfo.php",
            "name=" + options.demoAccount + "&password=" + kit::digest::sha1Hex(options.demoPassword)
                + "&logmod=1&channel=1&ver=1.0&clientid=11&deviceid=bench&reallogin=1&lang=en",
            "application/x-www-form-urlencoded");
        auto signedOn = reply ? kit::parseJson(reply->body) : std::nullopt;
        if (!signedOn || !signedOn->contains("token")) {
            std::fprintf(stderr, "the demo account did not sign on\n");
            std::exit(1);
        }
        created->target = { created->service->urls().api,
            "/msg/listcount.php?uid=" + std::to_string((*signedOn)["uid"].get<long long>()) + "&token="
                + (*signedOn)["token"].get<std::string>() };
        return created;
    }();
    return *started;
}

Target& bareServer()
{
    static Target* target = [] {
        auto* server = new kit::testing::LocalHttpServer(kConnections); // Never destroyed: its workers may hold connections.
        server->setKeepAlive(true);
        server->respond("GET", "/bench", R"({"retcode":1,"msg":"","count":{"mail":3,"chat":1,"greet":2,"visit":5}})");
        return new Target { server->url(""), "/bench" };
    }();
    return *target;
}

void standInService(benchmark::State& state) { measure(state, standIn().target); }
void bareHttplib(benchmark::State& state) { measure(state, bareServer()); }

} // namespace

BENCHMARK(standInService)->UseRealTime()->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3)->MinTime(1)->Repetitions(5);
BENCHMARK(bareHttplib)->UseRealTime()->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3)->MinTime(1)->Repetitions(5);

int main(int argc, char** argv)
{
    bench::RateReporter reporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    standIn();
    bareServer();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::printComparison("stand-in service, 8 connections", reporter.rate("standInService"), reporter.rate("bareHttplib"),
        "req/s", bench::Better::Higher, "no 40 ms stalls: far above 151 req/s");
    benchmark::Shutdown();
    auto& started = standIn();
    started.service->stop();
    std::filesystem::remove_all(started.data);
    return 0;
}
