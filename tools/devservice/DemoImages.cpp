#include "tools/devservice/DemoImages.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace devservice {

namespace {

struct Colour {
    std::uint8_t r, g, b, a = 255;
};

Colour demoMix(Colour from, Colour to, double t)
{
    auto channel = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * t); };
    return { channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a) };
}

DemoImages::Raster blank(int width, int height, Colour fill)
{
    DemoImages::Raster raster { width, height, {} };
    raster.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < raster.rgba.size(); i += 4) {
        raster.rgba[i] = fill.r;
        raster.rgba[i + 1] = fill.g;
        raster.rgba[i + 2] = fill.b;
        raster.rgba[i + 3] = fill.a;
    }
    return raster;
}

void demoPut(DemoImages::Raster& raster, int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= raster.width || y >= raster.height)
        return;
    auto* pixel = &raster.rgba[(static_cast<size_t>(y) * static_cast<size_t>(raster.width) + static_cast<size_t>(x)) * 4];
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
    pixel[3] = colour.a;
}

// Fills the ellipse with centre (cx, cy) and radii (rx, ry), optionally only its lower half.
void ellipse(DemoImages::Raster& raster, double cx, double cy, double rx, double ry, Colour colour, bool lowerHalfOnly = false)
{
    for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y) {
        for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
            double dx = (x - cx) / rx;
            double dy = (y - cy) / ry;
            if (dx * dx + dy * dy <= 1 && (!lowerHalfOnly || y >= cy))
                demoPut(raster, x, y, colour);
        }
    }
}

void face(DemoImages::Raster& raster, double size, Colour skin, int mood)
{
    double c = size / 2;
    ellipse(raster, c, c * 1.05, size * 0.3, size * 0.34, skin);
    Colour dark { 40, 40, 50 };
    ellipse(raster, c - size * 0.1, c * 0.95, size * 0.035, size * (mood == 2 ? 0.01 : 0.04), dark);
    ellipse(raster, c + size * 0.1, c * 0.95, size * 0.035, size * 0.04, dark);
    Colour mouth { 180, 60, 70 };
    if (mood == 1)
        ellipse(raster, c, c * 1.35, size * 0.06, size * 0.06, mouth);
    else
        ellipse(raster, c, c * 1.2, size * 0.12, size * 0.09, mouth, true);
}

} // namespace

DemoImages::Raster DemoImages::avatar(int index, bool female)
{
    constexpr int size = 120;
    static constexpr std::array<Colour, 4> backgrounds { Colour { 205, 225, 245 }, { 245, 215, 225 }, { 215, 240, 215 }, { 240, 235, 205 } };
    static constexpr std::array<Colour, 3> skins { Colour { 250, 220, 190 }, { 225, 185, 145 }, { 170, 120, 90 } };
    static constexpr std::array<Colour, 3> hair { Colour { 40, 30, 25 }, { 120, 75, 40 }, { 200, 160, 90 } };
    auto raster = blank(size, size, backgrounds[static_cast<size_t>(index) % backgrounds.size()]);
    auto hairColour = hair[static_cast<size_t>(index / 3) % hair.size()];
    if (female)
        ellipse(raster, size / 2.0, size * 0.62, size * 0.38, size * 0.42, hairColour);
    ellipse(raster, size / 2.0, size * 0.42, size * 0.33, size * 0.3, hairColour);
    face(raster, size, skins[static_cast<size_t>(index) % skins.size()], 0);
    return raster;
}

DemoImages::Raster DemoImages::splash(int index)
{
    constexpr int width = 640;
    constexpr int height = 1136;
    Colour top = index % 2 ? Colour { 250, 120, 150 } : Colour { 120, 160, 250 };
    Colour bottom { 255, 240, 245 };
    auto raster = blank(width, height, bottom);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            demoPut(raster, x, y, demoMix(top, bottom, static_cast<double>(y) / height));
    }
    // A heart: two circles over a triangle.
    Colour heart { 230, 50, 80 };
    ellipse(raster, width * 0.4, height * 0.42, 70, 70, heart);
    ellipse(raster, width * 0.6, height * 0.42, 70, 70, heart);
    for (int y = 0; y < 150; ++y) {
        for (int x = -(150 - y); x <= 150 - y; ++x)
            demoPut(raster, width / 2 + x, static_cast<int>(height * 0.44) + y, heart);
    }
    return raster;
}

DemoImages::Raster DemoImages::emoticon(int pack, int index)
{
    constexpr int size = 64;
    auto raster = blank(size, size, Colour { 0, 0, 0, 0 });
    Colour base = pack % 2 ? Colour { 255, 210, 60 } : Colour { 140, 200, 255 };
    face(raster, size, demoMix(base, Colour { 255, 255, 255 }, 0.1 * (index / 3)), index % 3);
    return raster;
}

std::string DemoImages::encodeJpeg(const Raster& raster, int quality)
{
    std::string bytes;
    auto append = [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size)); };
    stbi_write_jpg_to_func(append, &bytes, raster.width, raster.height, 4, raster.rgba.data(), quality);
    return bytes;
}

std::string DemoImages::encodePng(const Raster& raster)
{
    std::string bytes;
    auto append = [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size)); };
    stbi_write_png_to_func(append, &bytes, raster.width, raster.height, 4, raster.rgba.data(), raster.width * 4);
    return bytes;
}

} // namespace devservice
