// HTML to plain text on hostile and ordinary texts from 64 KiB to 1 MiB. Each family should grow
// linearly with the length (the reported complexity is O(N), and the time per byte stays flat).
// Run from a Release build: build-release/bench/html_bench.

#include "kit/foundation/Text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

std::string repeated(std::string_view unit, std::size_t length)
{
    std::string text;
    text.reserve(length + unit.size());
    while (text.size() < length)
        text += unit;
    return text;
}

void convert(benchmark::State& state, std::string_view unit)
{
    auto html = repeated(unit, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(kit::text::htmlToPlainText(html));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void ampersands(benchmark::State& state) { convert(state, "&"); }
void unclosedTags(benchmark::State& state) { convert(state, "<a"); }
void entityLookalikes(benchmark::State& state) { convert(state, "&#x4E2"); }
void ordinaryMail(benchmark::State& state) { convert(state, "<p>Hello &amp; welcome, it&#39;s <b>me</b>.</p><br/>"); }

} // namespace

#define HTML_BENCHMARK(name) \
    BENCHMARK(name)->RangeMultiplier(4)->Range(64 << 10, 1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond)

HTML_BENCHMARK(ampersands);
HTML_BENCHMARK(unclosedTags);
HTML_BENCHMARK(entityLookalikes);
HTML_BENCHMARK(ordinaryMail);

BENCHMARK_MAIN();
