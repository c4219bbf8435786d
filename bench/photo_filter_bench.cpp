// Filtering a 640 × 960 photo with each filter of the filter screen's strip, as its full render
// does (inputs at their slider means, one shared context), against the bare Gaussian blur of
// radius 3 (the locked-avatar blur) and a plain copy of the pixels, in the same run. Run from a
// Release build: build-release/bench/photo_filter_bench.

#include "Extends/UIImage+Filter.h"
#include "Profile/ImageProcessViewController.h"
#include "bench/support/PhotoJpeg.h"
#include "kit/media/FilterContext.h"
#include "kit/media/ImageFilters.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::shared_ptr<kit::ui::Image>& photo()
{
    static const auto image = kit::ui::Image::imageWithData(bench::photoJpeg());
    return image;
}

void pixelCopy(benchmark::State& state)
{
    const auto& image = *photo();
    for (auto _ : state) {
        auto copy = std::make_shared<kit::ui::Image>(image.pixelWidth(), image.pixelHeight(), image.scale(), image.rgba());
        benchmark::DoNotOptimize(copy);
    }
}

void bareBlur(benchmark::State& state)
{
    for (auto _ : state) {
        auto blurred = kit::media::ImageFilters::gaussianBlur(*photo(), 3.0);
        benchmark::DoNotOptimize(blurred);
    }
}

void stripFilter(benchmark::State& state, const std::string& name)
{
    kit::media::FilterContext context;
    for (auto _ : state) {
        auto output = zelmora::imageByApplyingFilterNamed(photo(), name, context);
        benchmark::DoNotOptimize(output);
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("pixelCopy", pixelCopy)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bareBlur/3", bareBlur)->Unit(benchmark::kMillisecond);
    for (const auto& name : zelmora::ImageProcessViewController::filterArrays())
        benchmark::RegisterBenchmark(("filter/" + name).c_str(), stripFilter, name)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
