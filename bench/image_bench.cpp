// Decoding a 640 × 960 JPEG and bringing it to the 110 × 135 avatar size, against stb's decode
// alone on the same bytes. Run from a Release build: build-release/bench/image_bench.

#include "kit/media/Image.h"
#include "kit/media/ImageContext.h"
#include "kit/media/ImageEncoder.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <cmath>

namespace {

// A photo-like picture: smooth gradients with fine texture, so the JPEG is not trivially small.
const std::string& photoJpeg()
{
    static const std::string jpeg = [] {
        kit::ui::Image image(640, 960, 1);
        auto& rgba = image.rgba();
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 640; ++x) {
                auto* p = &rgba[static_cast<size_t>(y * 640 + x) * 4];
                p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 40.0) + (x * y) % 17);
                p[1] = static_cast<std::uint8_t>(y * 255 / 960);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
                p[3] = 255;
            }
        }
        return kit::media::ImageEncoder::jpegRepresentation(image, 0.8);
    }();
    return jpeg;
}

void stbDecodeOnly(benchmark::State& state)
{
    const auto& jpeg = photoJpeg();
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
    const auto& jpeg = photoJpeg();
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
        auto image = kit::ui::Image::imageWithData(photoJpeg());
        benchmark::DoNotOptimize(image);
    }
}

void scaleDecodedToAvatar(benchmark::State& state)
{
    auto image = kit::ui::Image::imageWithData(photoJpeg());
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
