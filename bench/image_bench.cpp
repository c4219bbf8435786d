// Decoding a 640 × 960 JPEG and bringing it to the 110 × 135 avatar size, against stb's decode
// alone on the same bytes. Run from a Release build: build-release/bench/image_bench.

#include "bench/support/PhotoJpeg.h"
#include "kit/media/Image.h"
#include "kit/media/ImageContext.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

namespace {

void stbDecodeOnly(benchmark::State& state)
{
    const auto& jpeg = bench::photoJpeg();
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        auto* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(jpeg.data()), static_cast<int>(jpeg.size()),
            &width, &height, &channels, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetLabel(std::to_string(jpeg.size()) + " bytes");
}

void decodeAndScaleToAvatar(benchmark::State& state)
{
    const auto& jpeg = bench::photoJpeg();
    for (auto _ : state) {
        auto image = kit::ui::Image::imageWithData(jpeg);
        kit::ui::ImageContext context({ 110, 135 }, false, 1);
        context.drawImage(*image, { 0, 0, 110, 135 });
        auto avatar = context.image();
        benchmark::DoNotOptimize(avatar);
    }
}

// The two halves of decodeAndScaleToAvatar, for telling where the time goes.
void decodeToImage(benchmark::State& state)
{
    for (auto _ : state) {
        auto image = kit::ui::Image::imageWithData(bench::photoJpeg());
        benchmark::DoNotOptimize(image);
    }
}

void scaleDecodedToAvatar(benchmark::State& state)
{
    auto image = kit::ui::Image::imageWithData(bench::photoJpeg());
    for (auto _ : state) {
        kit::ui::ImageContext context({ 110, 135 }, false, 1);
        context.drawImage(*image, { 0, 0, 110, 135 });
        auto avatar = context.image();
        benchmark::DoNotOptimize(avatar);
    }
}

} // namespace

BENCHMARK(stbDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeAndScaleToAvatar)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(scaleDecodedToAvatar)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
