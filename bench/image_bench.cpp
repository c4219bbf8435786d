// Bringing a 640 x 960 JPEG to the 110 x 135 avatar size, as the avatar downloader does, against
// stb's full decode of the same bytes and against bare libjpeg-turbo decoding at the same
// reduction (a quarter). Prints how the figures compare. Run from a Release build:
// build-release/bench/image_bench.
//
// The avatar runs in rounds beside each bare side, back to back in both orders: on a shared machine
// the load drifts within seconds, and figures taken a second apart compared the drift as much as the
// code. Each ratio is the median of the rounds' own. The breakdown below runs once each.

#include "Connect/IconDownloader.h"
#include "bench/support/Comparison.h"
#include "bench/support/PairedRounds.h"
#include "bench/support/PhotoJpeg.h"
#include "bench/support/RateReporter.h"
#include "kit/media/Image.h"
#include "kit/media/ImageResampler.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>
#include <turbojpeg.h>

#include <cstdio>
#include <vector>

namespace {

const unsigned char* bytesOf(const std::string& data) { return reinterpret_cast<const unsigned char*>(data.data()); }

void stbDecodeOnly(benchmark::State& state)
{
    const auto& jpeg = bench::photoJpeg();
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        auto* pixels = stbi_load_from_memory(bytesOf(jpeg), static_cast<int>(jpeg.size()), &width, &height, &channels, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(jpeg.size()) + " bytes");
}

// The floor: libjpeg-turbo alone, reducing to a quarter into a buffer made once, one handle.
void turbojpegQuarterOnly(benchmark::State& state)
{
    const auto& jpeg = bench::photoJpeg();
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> pixels(160 * 240 * 4);
    for (auto _ : state) {
        int status = tjDecompress2(handle, bytesOf(jpeg), jpeg.size(), pixels.data(), 160, 0, 240, TJPF_RGBA, 0);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
    state.SetItemsProcessed(state.iterations());
}

void avatarDecodeAndScale(benchmark::State& state)
{
    const auto& jpeg = bench::photoJpeg();
    for (auto _ : state) {
        auto avatar = zelmora::IconDownloader::avatarImageWithData(jpeg);
        benchmark::DoNotOptimize(avatar);
    }
    state.SetItemsProcessed(state.iterations());
}

// A whole decode, and scaling a whole decode down: what avatars cost before the reduced decode.
void decodeWhole(benchmark::State& state)
{
    for (auto _ : state) {
        auto image = kit::ui::Image::imageWithData(bench::photoJpeg());
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(state.iterations());
}

void scaleWholeToAvatar(benchmark::State& state)
{
    auto image = kit::ui::Image::imageWithData(bench::photoJpeg());
    for (auto _ : state) {
        auto avatar = kit::media::ImageResampler::scaled(*image, 110, 135);
        benchmark::DoNotOptimize(avatar);
    }
    state.SetItemsProcessed(state.iterations());
}

// The two halves of the avatar path: the reduced decode, and scaling what it gives.
void decodeQuarter(benchmark::State& state)
{
    for (auto _ : state) {
        auto image = kit::ui::Image::reducedImageWithData(bench::photoJpeg(), 110, 135);
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(state.iterations());
}

void scaleQuarterToAvatar(benchmark::State& state)
{
    auto image = kit::ui::Image::reducedImageWithData(bench::photoJpeg(), 110, 135);
    for (auto _ : state) {
        auto avatar = kit::media::ImageResampler::scaled(*image, 110, 135);
        benchmark::DoNotOptimize(avatar);
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr int kRounds = 12;

// The avatar side has a name of its own in each set, so that the two sets' rounds stay apart.
const bool registered = [] {
    auto configure = [](benchmark::internal::Benchmark* run) {
        run->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.01)->MinTime(0.03);
    };
    bench::registerPairedRounds({ "avatarBesideStb", avatarDecodeAndScale }, { "stbDecodeOnly", stbDecodeOnly },
        kRounds, configure);
    bench::registerPairedRounds({ "avatarBesideTurbojpeg", avatarDecodeAndScale },
        { "turbojpegQuarterOnly", turbojpegQuarterOnly }, kRounds, configure);
    return true;
}();

} // namespace

BENCHMARK(decodeQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(scaleQuarterToAvatar)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(scaleWholeToAvatar)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    bench::RateReporter reporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto stb = bench::pairedRates(reporter, "avatarBesideStb", "stbDecodeOnly", kRounds);
    auto bare = bench::pairedRates(reporter, "avatarBesideTurbojpeg", "turbojpegQuarterOnly", kRounds);
    if (stb.ratio > 0)
        std::printf("avatar decode+scale: %.2fx as fast as stb's full decode alone\n", stb.ratio);
    if (bare.ratio > 0)
        std::printf("avatar decode+scale: %.3fx the time of bare turbojpeg at a quarter\n", 1 / bare.ratio);
    // The avatar decodes through turbojpeg, so the bare decode bounds how far ahead of stb it can be.
    if (stb.ratio > 0 && bare.ratio > 0)
        std::printf("bare turbojpeg at a quarter: %.2fx as fast as stb's full decode\n", stb.ratio / bare.ratio);
    bench::printPairedComparison("avatar decode+scale vs stb decode", stb, "img/s", "- (reported)");
    bench::printPairedComparison("avatar decode+scale vs turbojpeg 1/4", bare, "img/s", "- (reported)");
    benchmark::Shutdown();
    return 0;
}
