// Laying out 1,000 chat messages of mixed Chinese and Latin text with emoticon codes (parsing the
// codes, building the attributed text, breaking it into lines, placing the pictures and working
// out every rectangle of the row), against bare Pango laying out the same texts in the bubble's
// face, size and width. Run from a Release build: build-release/bench/chat_layout_bench.

#include "Chat/ChatViewDrawData.h"
#include "Chat/ChatViewDrawDataUnit.h"
#include "Modal/ChatMessage.h"
#include "Modal/UserInfo.h"
#include "bench/support/BarePango.h"
#include "bench/support/Comparison.h"
#include "bench/support/PairedRounds.h"
#include "bench/support/RateReporter.h"
#include "kit/foundation/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMessages = 1000;
// The bubble's text: its width and the size of its face.
constexpr double kBubbleWidth = 200;
constexpr double kBubbleFontSize = 15;

// The bundle's table, so that the codes look like the ones members send.
std::shared_ptr<const zelmora::FaceDictionary> faceTable()
{
    static auto table = zelmora::loadFaceDictionary();
    return table;
}

std::vector<std::string> messageTexts()
{
    const char* latin[] = { "hello", "how", "are", "you", "today", "see", "you", "at", "the", "cafe", "tonight", "haha",
        "really", "nice", "photo", "weekend", "maybe", "later", "ok", "thanks" };
    const char* chinese[] = { "你好", "今天", "天气", "不错", "我们", "一起", "吃饭", "好吗", "谢谢", "晚安", "周末", "见面" };
    std::vector<std::string> codes;
    for (const auto& [code, name] : *faceTable())
        codes.push_back(code);
    std::mt19937 random(20260310); // Fixed: the same texts in every run.
    std::vector<std::string> texts;
    for (int i = 0; i < kMessages; ++i) {
        std::string text;
        int words = 2 + static_cast<int>(random() % 24);
        for (int w = 0; w < words; ++w) {
            auto pick = random() % 10;
            if (pick < 5)
                text += std::string(latin[random() % std::size(latin)]) + " ";
            else if (pick < 8)
                text += chinese[random() % std::size(chinese)];
            else
                text += codes[random() % codes.size()];
        }
        texts.push_back(text);
    }
    return texts;
}

const std::vector<std::string>& texts()
{
    static auto made = messageTexts();
    return made;
}

std::vector<std::shared_ptr<zelmora::ChatMessage>> messages()
{
    std::vector<std::shared_ptr<zelmora::ChatMessage>> made;
    int64_t createdAt = 1773100000;
    for (size_t i = 0; i < texts().size(); ++i) {
        auto message = std::make_shared<zelmora::ChatMessage>();
        message->content = texts()[i];
        message->isAck = i % 2 == 0;
        message->createdAt = createdAt += 45;
        made.push_back(message);
    }
    return made;
}

void layOutMessages(benchmark::State& state)
{
    auto partner = std::make_shared<zelmora::UserInfo>();
    auto data = zelmora::ChatViewDrawData::initWithCurUser(partner, faceTable());
    auto all = messages();
    for (auto _ : state) {
        data->timeShowArray.clear();
        for (const auto& message : all) {
            auto unit = zelmora::ChatViewDrawDataUnit::initWithChatMessage(message, data);
            benchmark::DoNotOptimize(unit->chatViewHeight);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void barePangoLayout(benchmark::State& state)
{
    static bench::BarePango pango;
    for (auto _ : state) {
        for (const auto& text : texts())
            benchmark::DoNotOptimize(pango.layOut(text, kBubbleFontSize, kBubbleWidth));
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

// Many short rounds, the two sides back to back in both orders: on a shared machine the load drifts
// within seconds, and two figures taken a second apart compared the drift as much as the code.
constexpr int kRounds = 12;

const bool registered = [] {
    bench::registerPairedRounds({ "layOutMessages", layOutMessages }, { "barePangoLayout", barePangoLayout }, kRounds,
        [](benchmark::internal::Benchmark* run) {
            run->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.01)->MinTime(0.03);
        });
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // The draw data reads the signed-in member; a scratch storage root keeps the run's files apart.
    auto root = std::filesystem::temp_directory_path() / ("chat-layout-bench-" + std::to_string(::getpid()));
    kit::Paths::setRoot(root);
    bench::RateReporter reporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto rates = bench::pairedRates(reporter, "layOutMessages", "barePangoLayout", kRounds);
    if (rates.ratio > 0)
        std::printf("\nlaying out a message takes %.1f times as long as bare Pango laying out its text\n",
            1 / rates.ratio);
    bench::printPairedComparison("chat message layout", rates, "msg/s", "ratio >= 0.8");
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
