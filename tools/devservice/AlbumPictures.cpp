/*
 * Draws demo photos, decodes uploaded image bytes and resizes rasters, all as 8-bit RGBA, four
 * bytes a pixel, row after row. The two resizing methods only choose a source rectangle and a
 * target size and leave the averaging to sampled(), while demo photos are computed pixel by pixel
 * and written through put(). No state is kept between calls.
 */
#include "tools/devservice/AlbumPictures.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace devservice {

namespace {

constexpr int MAX_DECODED_SIDE = 4096;
// As wide as a photo is shown across the screen at scale 2, in the proportions of 3 : 4.
constexpr int DEMO_WIDTH = 640;
constexpr int DEMO_HEIGHT = 856;

struct Rgb {
    double r, g, b;
};

// A `t` of 0 gives `from` and 1 gives `to`; nothing is clamped here, so callers keep `t` within 0
// to 1.
Rgb mix(Rgb from, Rgb to, double t) { return { from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t }; }

void put(DemoImages::Raster& raster, int x, int y, Rgb colour)
{
    auto* pixel = &raster.rgba[(static_cast<size_t>(y) * static_cast<size_t>(raster.width) + static_cast<size_t>(x)) * 4];
    pixel[0] = static_cast<std::uint8_t>(colour.r);
    pixel[1] = static_cast<std::uint8_t>(colour.g);
    pixel[2] = static_cast<std::uint8_t>(colour.b);
    pixel[3] = 255;
}

// The source rectangle (sx, sy, sw, sh) copied into a new width x height raster, each pixel the mean
// of the source pixels it covers: a reduced photo keeps its edges smooth instead of dropping rows.
DemoImages::Raster sampled(const DemoImages::Raster& source, double sx, double sy, double sw, double sh, int width, int height)
{
    DemoImages::Raster raster { width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) };
    // Target pixel `index` covers the source range from `first` up to but not including `last`,
    // rounded outwards: reducing 1000 columns to 400, index 1 covers 2.5 to 5 and takes columns 2,
    // 3 and 4. The lower bound first + 1 leaves at least one source pixel even when enlarging, so
    // `count` below is never zero.
    auto span = [](double from, double length, int index, int count, int limit) {
        const int first = std::clamp(static_cast<int>(from + index * length / count), 0, limit - 1);
        const int last = std::clamp(static_cast<int>(std::ceil(from + (index + 1) * length / count)), first + 1, limit);
        return std::pair { first, last };
    };
    for (int y = 0; y < height; ++y) {
        const auto [top, bottom] = span(sy, sh, y, height, source.height);
        for (int x = 0; x < width; ++x) {
            const auto [left, right] = span(sx, sw, x, width, source.width);
            std::array<double, 4> sum {};
            for (int fromY = top; fromY < bottom; ++fromY) {
                for (int fromX = left; fromX < right; ++fromX) {
                    auto from =
                        (static_cast<size_t>(fromY) * static_cast<size_t>(source.width) + static_cast<size_t>(fromX))
                        * 4;
                    for (size_t channel = 0; channel < 4; ++channel)
                        sum[channel] += source.rgba[from + channel];
                }
            }
            const double count = static_cast<double>((bottom - top) * (right - left));
            auto* pixel =
                &raster.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            for (size_t channel = 0; channel < 4; ++channel)
                pixel[channel] = static_cast<std::uint8_t>(std::lround(sum[channel] / count));
        }
    }
    return raster;
}

} // namespace

DemoImages::Raster AlbumPictures::demoPhoto(std::int64_t uid, int index)
{
    static constexpr std::array<Rgb, 5> skies { Rgb { 90, 150, 230 }, { 240, 140, 90 }, { 120, 90, 170 }, { 70, 180, 200 }, { 230, 110, 140 } };
    static constexpr std::array<Rgb, 4> grounds { Rgb { 70, 140, 80 }, { 180, 150, 90 }, { 60, 100, 130 }, { 150, 90, 70 } };
    // The same uid and index give the same picture. For uid 10001 and index 1 the variant is
    // 10008, which picks sky 3, ground 0 and, with 10008 % 3 = 0, the sun at a quarter of the
    // width.
    const auto variant = static_cast<size_t>(uid + index * 7);
    const Rgb sky = skies[variant % skies.size()];
    const Rgb ground = grounds[(variant / 2) % grounds.size()];
    const Rgb sun { 255, 235, 150 };
    // The scene is drawn for a 360-pixel-wide picture and scaled to the demo size; edges are blended
    // by how much of a pixel they cover, so that the picture stays smooth on a screen of scale 2.
    const double unit = DEMO_WIDTH / 360.0;
    const double sunX = DEMO_WIDTH * (0.25 + 0.5 * ((variant % 3) / 2.0));
    const double sunY = DEMO_HEIGHT * 0.25;
    const double sunRadius = 34 * unit;
    DemoImages::Raster raster { DEMO_WIDTH, DEMO_HEIGHT, std::vector<std::uint8_t>(DEMO_WIDTH * DEMO_HEIGHT * 4) };
    // One hill line per column, kept between 0.56 and 0.68 of the height, so the shading below can
    // divide by DEMO_HEIGHT - hill without meeting zero.
    std::array<double, DEMO_WIDTH> hills {};
    for (int x = 0; x < DEMO_WIDTH; ++x)
        hills[static_cast<size_t>(x)] = DEMO_HEIGHT * (0.62 + 0.06 * std::sin((x + 0.5) / unit / 45.0 + index));
    for (int y = 0; y < DEMO_HEIGHT; ++y) {
        const Rgb air = mix(sky, Rgb { 255, 255, 255 }, 0.5 * y / DEMO_HEIGHT);
        for (int x = 0; x < DEMO_WIDTH; ++x) {
            const double hill = hills[static_cast<size_t>(x)];
            Rgb colour = air;
            const double dx = x + 0.5 - sunX, dy = y + 0.5 - sunY;
            // The square around the sun spares far pixels the distance computation. Inside it the
            // blend is 0.5 for a pixel centre exactly on the rim.
            if (std::abs(dx) < sunRadius + 1 && std::abs(dy) < sunRadius + 1)
                colour = mix(air, sun, std::clamp(sunRadius + 0.5 - std::hypot(dx, dy), 0.0, 1.0));
            // The share of the pixel lying under the hill line: with `hill` at 500.25, row 499
            // gives 0, row 500 gives 0.75 and row 501 gives 1.
            const double below = std::clamp(y + 1 - hill, 0.0, 1.0);
            if (below > 0)
                colour = mix(colour,
                    mix(ground, Rgb { 20, 30, 20 }, 0.6 * std::max(0.0, y - hill) / (DEMO_HEIGHT - hill)), below);
            put(raster, x, y, colour);
        }
    }
    return raster;
}

std::optional<DemoImages::Raster> AlbumPictures::decode(const std::string& bytes)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // Only the header is read here, so an oversized canvas is turned away before its pixels are
    // decoded.
    if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels) || width > MAX_DECODED_SIDE
        || height > MAX_DECODED_SIDE)
        return std::nullopt;
    // The final 4 makes stb_image deliver RGBA whatever the file holds; `channels` still reports
    // the file's own count, so the size below uses 4 instead.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels, 4), stbi_image_free);
    if (!pixels)
        return std::nullopt;
    const auto size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return DemoImages::Raster { width, height, std::vector<std::uint8_t>(pixels.get(), pixels.get() + size) };
}

DemoImages::Raster AlbumPictures::filled(const DemoImages::Raster& raster, int width, int height)
{
    // The larger ratio makes the source rectangle span one direction fully and the other at most
    // fully. A 640 x 480 picture filled to 112 x 138 scales by 0.2875, so about 390 of its 640
    // columns are kept, starting near column 125.
    const double scale = std::max(static_cast<double>(width) / raster.width, static_cast<double>(height) / raster.height);
    const double sw = width / scale;
    const double sh = height / scale;
    return sampled(raster, (raster.width - sw) / 2, (raster.height - sh) / 2, sw, sh, width, height);
}

DemoImages::Raster AlbumPictures::fitted(const DemoImages::Raster& raster, int width, int height)
{
    const double scale = std::min({ 1.0, static_cast<double>(width) / raster.width, static_cast<double>(height) / raster.height });
    // A very flat picture would otherwise lose its last row: 4000 x 2 within 640 x 960 scales by
    // 0.16, and its 0.32 rows become 1.
    const int w = std::max(1, static_cast<int>(raster.width * scale));
    const int h = std::max(1, static_cast<int>(raster.height * scale));
    if (w == raster.width && h == raster.height)
        return raster; // Within the size already: nothing to average.
    return sampled(raster, 0, 0, raster.width, raster.height, w, h);
}

} // namespace devservice
