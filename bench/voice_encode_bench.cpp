// Encoding 60 s of speech-like sound into a voice clip through the whole recording engine (the
// capture queue's thread, the frame ring, the encoder thread, the clip file and the reports on the
// main run loop), against the codec's bare encode loop over the same 3000 frames in the same run.
// The microphone is unpaced, so the engine runs as fast as it can. Run from a Release build:
// build-release/bench/voice_encode_bench.
//
// Each iteration encodes the clip both ways, one right after the other, and keeps the engine's
// rate as a share of the bare rate: by the time on the wall (what a member waits for) and by the
// CPU time of the whole process (every thread of the engine counted). Pairing the two keeps the
// comparison fair when other programs load the machine and both rates drift; the medians of the
// shares are the figures to read.

#include "NewAudio/AmrFormat.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioDevices.h"
#include "kit/media/ScriptedAudioInput.h"
#include "kit/testing/AudioSignals.h"

#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

struct Cost {
    double wall = 0;
    double cpu = 0;
};

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template<typename Work>
Cost measure(Work&& work)
{
    auto wallStart = std::chrono::steady_clock::now();
    double cpuStart = processCpuSeconds();
    work();
    return { std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
        processCpuSeconds() - cpuStart };
}

void encodeBare(std::vector<unsigned char>& clip)
{
    const auto& pcm = speech();
    void* encoder = Encoder_Interface_init(0);
    std::size_t at = 6;
    for (int frame = 0; frame < kFrames; ++frame)
        at += std::size_t(Encoder_Interface_Encode(encoder, MR122, pcm.data() + frame * kFrameSamples, clip.data() + at, 0));
    Encoder_Interface_exit(encoder);
    benchmark::DoNotOptimize(clip.data());
}

class FinishWatch final : public zelmora::AmrFormatDelegate {
public:
    void amrFormatRecordFinished(zelmora::AmrFormat&, const std::string&, uint32_t length) override { lengthMs = length; }
    uint32_t lengthMs = 0;
};

// Records one clip through the engine; answers whether it came out whole.
bool recordThroughEngine(zelmora::AmrFormat& format, FinishWatch& watch, const std::filesystem::path& clip)
{
    watch.lengthMs = 0;
    format.startRecordAmr(clip, "bench");
    (void)kit::RunLoop::main().runUntil([&] { return watch.lengthMs != 0; }, 60);
    format.waitingCompressThreadFinish(); // The encoder's own end belongs to the clip.
    return watch.lengthMs == kFrames * 20;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void engineAgainstBareEncoding(benchmark::State& state)
{
    auto clipPath = std::filesystem::temp_directory_path() / "voice_encode_bench.amr";
    auto watch = std::make_shared<FinishWatch>();
    auto format = zelmora::AmrFormat::create();
    format->setDelegate(watch);
    std::vector<unsigned char> bareClip(6 + kFrames * 32);
    std::vector<double> bareWall, engineWall, wallShare, cpuShare;
    for (auto _ : state) {
        kit::media::AudioDevices::shared().setInput(
            std::make_shared<kit::media::ScriptedAudioInput>(speech(), kit::media::AudioPace::Unpaced));
        Cost bare = measure([&] { encodeBare(bareClip); });
        bool whole = true;
        Cost engine = measure([&] { whole = recordThroughEngine(*format, *watch, clipPath); });
        if (!whole)
            state.SkipWithError("the clip did not finish at 60 s");
        state.SetIterationTime(engine.wall);
        bareWall.push_back(bare.wall);
        engineWall.push_back(engine.wall);
        wallShare.push_back(bare.wall / engine.wall);
        cpuShare.push_back(bare.cpu / engine.cpu);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["bare_frames_per_s"] = kFrames / median(bareWall);
    state.counters["engine_frames_per_s"] = kFrames / median(engineWall);
    state.counters["wall_share"] = median(wallShare);
    state.counters["cpu_share"] = median(cpuShare);
    format.reset();
    std::filesystem::remove(clipPath);
}

} // namespace

BENCHMARK(engineAgainstBareEncoding)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
