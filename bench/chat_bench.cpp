// The chat link and store against bare library calls, in one run:
//  - store ingest: 10,000 messages through ChatDataBase::insertChatMsgs in batches of 100 (what an
//    offline frame or a mail check brings together), each batch one transaction, against one
//    prepared insert re-bound 10,000 times inside one transaction, into a file each in the same
//    folder; beside it the live path, ChatDataBase::insertChatMsg for each message in its own
//    transaction;
//  - frame decode: the link's reading of frame bodies (JSON object, then its "cmd") against a bare
//    nlohmann parse of the same bodies.
// Prints both ratios at the end. Build it in a Release tree without sanitizers:
//     cmake -B build-rel -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target chat_bench
//     build-rel/bench/chat_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// The store's files go to $TMPDIR: the ingest figures depend on that disk's sync cost.

#include "Chat/ChatDataBase.h"
#include "Chat/IMChatSocket.h"
#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "bench/support/Comparison.h"
#include "bench/support/PairedRounds.h"
#include "bench/support/RateReporter.h"

#include "kit/foundation/Paths.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMessages = 10000;
constexpr std::size_t kBatch = 100;

std::vector<zelmora::ChatMessage> sampleMessages()
{
    std::vector<zelmora::ChatMessage> messages(kMessages);
    for (int index = 0; index < kMessages; ++index) {
        auto& message = messages[static_cast<std::size_t>(index)];
        message.msgId = "1767225600" + std::to_string(100000 + index);
        message.friendUid = 1000 + static_cast<uint32_t>(index % 40);
        message.friendNickname = "Member " + std::to_string(index % 40);
        message.createdAt = 1767225600 + index;
        message.content = "Hello there, this is message number " + std::to_string(index) + " [smile]";
        message.isRead = index % 3 == 0;
    }
    return messages;
}

// A fresh storage root with a new, open store, so that every run starts from an empty file.
class StoreFolder {
public:
    explicit StoreFolder(benchmark::State& state)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "chat-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        kit::Paths::setRoot(m_root);
        auto member = std::make_shared<zelmora::UserInfo>();
        member->uid = 7001;
        zelmora::ShareData::sharedInstance().setCurUserInfo(member);
        if (!store.openDB())
            state.SkipWithError("cannot open the store");
    }
    ~StoreFolder()
    {
        store.closeDB();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    zelmora::ChatDataBase store;

private:
    std::filesystem::path m_root;
};

// The same messages in batches, as the hub hands them to the store.
std::vector<std::vector<std::shared_ptr<zelmora::ChatMessage>>> sampleBatches()
{
    std::vector<std::vector<std::shared_ptr<zelmora::ChatMessage>>> batches;
    for (auto& message : sampleMessages()) {
        if (batches.empty() || batches.back().size() == kBatch)
            batches.emplace_back();
        batches.back().push_back(std::make_shared<zelmora::ChatMessage>(std::move(message)));
    }
    return batches;
}

void BM_StoreIngest(benchmark::State& state)
{
    auto batches = sampleBatches();
    for (auto _ : state) {
        state.PauseTiming();
        StoreFolder folder(state);
        state.ResumeTiming();
        for (const auto& batch : batches)
            benchmark::DoNotOptimize(folder.store.insertChatMsgs(batch));
        state.PauseTiming();
        folder.store.closeDB(); // Its checkpoint is left out, as the bare loop's close is.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_StoreIngestLive(benchmark::State& state)
{
    auto messages = sampleMessages();
    for (auto _ : state) {
        state.PauseTiming();
        StoreFolder folder(state);
        state.ResumeTiming();
        for (auto& message : messages)
            benchmark::DoNotOptimize(folder.store.insertChatMsg(message));
        state.PauseTiming();
        folder.store.closeDB();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_BareInsertInOneTransaction(benchmark::State& state)
{
    auto messages = sampleMessages();
    for (auto _ : state) {
        state.PauseTiming();
        StoreFolder folder(state); // The same schema and journal, made the same way.
        folder.store.closeDB();
        sqlite3* db = nullptr;
        sqlite3_open(zelmora::ChatDataBase::storePath().c_str(), &db);
        // The store's own settings: a write-ahead log synced at checkpoints, not at every commit.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
            "insert into chat_log(msgId,msgType,msgStatus,msgSource,createdAt,content,linkURL,attachmentData,"
            "attachmentData2,friendUid,friendNickname,isRead,isAck) values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
            -1, &insert, nullptr);
        for (const auto& m : messages) {
            sqlite3_bind_text(insert, 1, m.msgId.data(), static_cast<int>(m.msgId.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, m.msgType);
            sqlite3_bind_int64(insert, 3, m.msgStatus);
            sqlite3_bind_int64(insert, 4, m.msgSource);
            sqlite3_bind_int64(insert, 5, m.createdAt);
            sqlite3_bind_text(insert, 6, m.content.data(), static_cast<int>(m.content.size()), SQLITE_TRANSIENT);
            sqlite3_bind_null(insert, 7);
            sqlite3_bind_null(insert, 8);
            sqlite3_bind_null(insert, 9);
            sqlite3_bind_int64(insert, 10, m.friendUid);
            sqlite3_bind_text(insert, 11, m.friendNickname.data(), static_cast<int>(m.friendNickname.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 12, m.isRead);
            sqlite3_bind_int64(insert, 13, m.isAck);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

// Bodies as the server sends them: mostly messages and heartbeats, some lists.
std::vector<std::string> frameBodies()
{
    std::vector<std::string> bodies;
    for (int i = 0; i < 1000; ++i) {
        switch (i % 5) {
        case 0: bodies.push_back(R"({"cmd":14,"data":"ok"})"); break;
        case 1:
            bodies.push_back(R"({"cmd":122,"data":{"from":)" + std::to_string(1000 + i)
                + R"(,"fromnick":"Lina","msgid":"1767225600123456","chatmsg":"Hello there, how was your day? [smile]"}})");
            break;
        case 2:
            bodies.push_back(R"({"cmd":122,"data":{"ack":1,"code":0,"online":1,"to":1001,"msgtype":6,"msgid":"1767225600123457",)"
                R"("chatmsg":"","ext":"{\"f_type\":3,\"f_act\":2,\"f_fid\":\"F123\",\"f_fname\":\"F123.jpg\"}"}})");
            break;
        case 3:
            bodies.push_back(R"({"cmd":60,"data":[{"ctime":1767225600,"uid":1001,"nick":"Mei","edu":"30","marr":"1",)"
                R"("avatar":"http://127.0.0.1/avatar/1.jpg","prov":"11","city":"1105","online":true,"birthday":"1996 0815"},)"
                R"({"ctime":1767225500,"uid":1002,"nick":"Zoe","edu":"20","marr":"2","avatar":"","prov":"44","city":"4401",)"
                R"("online":false,"birthday":"1993 0101"}]})");
            break;
        default:
            bodies.push_back(R"({"cmd":62,"data":{"msg":[{"uid":1003,"con":[{"content":"Are you there?",)"
                R"("stime":"2026-01-01 10:00:00","msgid":"a1","msgtype":0},{"content":"Call me","stime":"2026-01-01 10:01:00",)"
                R"("msgid":"a2","msgtype":0}]}]}})");
        }
    }
    return bodies;
}

void BM_LinkFrameDecode(benchmark::State& state)
{
    auto bodies = frameBodies();
    for (auto _ : state) {
        for (const auto& body : bodies) {
            auto frame = zelmora::IMChatSocket::JSONObjectWithData(body);
            benchmark::DoNotOptimize(frame && frame->is_object() ? zelmora::getIntValueForKey(*frame, "cmd", 0) : 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bodies.size()));
}

void BM_BareJsonParse(benchmark::State& state)
{
    auto bodies = frameBodies();
    for (auto _ : state) {
        for (const auto& body : bodies)
            benchmark::DoNotOptimize(nlohmann::ordered_json::parse(body, nullptr, false));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bodies.size()));
}

// Many short rounds, the two sides back to back in both orders: on a shared machine the load drifts
// within seconds, and two figures taken a second apart compared the drift as much as the code. The
// ingest rounds are one of its iterations a side, warmed up by one more.
constexpr int kIngestRounds = 6;
constexpr int kDecodeRounds = 8;

const bool registered = [] {
    // Wall time: what these cost is mostly waiting for the disk.
    bench::registerPairedRounds({ "BM_StoreIngest", BM_StoreIngest },
        { "BM_BareInsertInOneTransaction", BM_BareInsertInOneTransaction }, kIngestRounds,
        [](benchmark::internal::Benchmark* run) {
            run->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.01)->MinTime(0.01);
        });
    benchmark::RegisterBenchmark("BM_StoreIngestLive", BM_StoreIngestLive)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    bench::registerPairedRounds({ "BM_LinkFrameDecode", BM_LinkFrameDecode }, { "BM_BareJsonParse", BM_BareJsonParse },
        kDecodeRounds, [](benchmark::internal::Benchmark* run) {
            run->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.01)->MinTime(0.025);
        });
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    bench::RateReporter reporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ingest = bench::pairedRates(reporter, "BM_StoreIngest", "BM_BareInsertInOneTransaction", kIngestRounds);
    auto decode = bench::pairedRates(reporter, "BM_LinkFrameDecode", "BM_BareJsonParse", kDecodeRounds);
    double live = reporter.rate("BM_StoreIngestLive");
    auto times = [](double ratio) { return ratio > 0 ? 1 / ratio : 0; };
    std::printf("store ingest: %.0f messages/s in batches of %zu, %.0f messages/s one by one, bare insert in one "
                "transaction %.0f messages/s (%.1fx, %.1fx)\n",
        ingest.ours, kBatch, live, ingest.bare, times(ingest.ratio), live > 0 ? ingest.bare / live : 0);
    std::printf("frame decode: link %.0f frames/s, bare nlohmann parse %.0f frames/s (%.2fx)\n", decode.ours,
        decode.bare, times(decode.ratio));
    bench::printPairedComparison("chat store ingest", ingest, "msg/s", ">= 0.5");
    bench::printComparison("chat store live messages", live, ingest.bare, "msg/s", bench::Better::Higher, "-");
    bench::printPairedComparison("chat link frame decode", decode, "frames/s", "-");
    benchmark::Shutdown();
    return 0;
}
