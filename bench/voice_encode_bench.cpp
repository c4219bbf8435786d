// Encoding 60 s of speech-like sound into a voice clip through the whole recording engine (the
// capture queue's thread, the frame ring, the encoder thread, the clip file and the reports on the
// main run loop), against the codec's bare encode loop over the same 3000 frames in the same run.
// The microphone is unpaced, so the engine runs as fast as it can. Run from a Release build:
// build-release/bench/voice_encode_bench (frames/s: items_per_second).

#include "bench/support/RateReporter.h"

#include "NewAudio/AmrFormat.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioDevices.h"
#include "kit/media/ScriptedAudioInput.h"
#include "kit/testing/AudioSignals.h"

#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_enc.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int kFrames = 3000; // 60 s of 20 ms frames.
constexpr int kFrameSamples = 160;

const std::vector<int16_t>& speech()
{
    static const auto samples = kit::testing::AudioSignals::speechLike(kFrames * kFrameSamples / 8000.0);
    return samples;
}

void bareEncodeLoop(benchmark::State& state)
{
    const auto& pcm = speech();
    std::vector<unsigned char> clip(6 + kFrames * 32);
    for (auto _ : state) {
        void* encoder = Encoder_Interface_init(0);
        std::size_t at = 6;
        for (int frame = 0; frame < kFrames; ++frame)
            at += std::size_t(Encoder_Interface_Encode(encoder, MR122, pcm.data() + frame * kFrameSamples, clip.data() + at, 0));
        Encoder_Interface_exit(encoder);
        benchmark::DoNotOptimize(clip.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

class FinishWatch final : public zelmora::AmrFormatDelegate {
public:
    void amrFormatRecordFinished(zelmora::AmrFormat&, const std::string&, uint32_t length) override { lengthMs = length; }
    uint32_t lengthMs = 0;
};

void engineRecording(benchmark::State& state)
{
    auto clip = std::filesystem::temp_directory_path() / "voice_encode_bench.amr";
    auto watch = std::make_shared<FinishWatch>();
    auto format = zelmora::AmrFormat::create();
    format->setDelegate(watch);
    auto& loop = kit::RunLoop::main();
    for (auto _ : state) {
        kit::media::AudioDevices::shared().setInput(
            std::make_shared<kit::media::ScriptedAudioInput>(speech(), kit::media::AudioPace::Unpaced));
        watch->lengthMs = 0;
        format->startRecordAmr(clip, "bench");
        if (!loop.runUntil([&] { return watch->lengthMs != 0; }, 60) || watch->lengthMs != kFrames * 20)
            state.SkipWithError("the clip did not finish at 60 s");
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    format.reset();
    std::filesystem::remove(clip);
}

} // namespace

// Repeated; the medians are compared.
BENCHMARK(bareEncodeLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(engineRecording)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double bare = reporter.rate("bareEncodeLoop");
    double engine = reporter.rate("engineRecording");
    if (bare > 0 && engine > 0)
        std::printf("bare encode %.0f frames/s, engine %.0f frames/s: %.3f of the bare rate\n", bare, engine, engine / bare);
    benchmark::Shutdown();
    return 0;
}
