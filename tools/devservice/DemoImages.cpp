/*
 * Draws the demo pictures as RGBA rasters and turns them into JPEG or PNG bytes. Each picture
 * method starts from blank(), which gives every pixel one colour, and then lays shapes over it
 * from back to front, so the order of the calls decides what covers what. Shapes reach the pixels
 * in two ways: demoPut() overwrites a pixel and leaves hard edges, while blend() mixes by coverage
 * and leaves smooth ones. Both skip pixels outside the raster, so a shape may run over the border.
 * Nothing is kept between calls, and the same arguments give the same picture.
 */
#include "tools/devservice/DemoImages.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace devservice {

namespace {

// Alpha comes last and defaults to opaque, so a colour written as three numbers covers fully.
struct Colour {
    std::uint8_t r, g, b, a = 255;
};

// Moves each channel the share `t` of the way from `from` to `to`, dropping the fraction: 120 to
// 255 at 0.5 gives 187. `t` must lie in 0 to 1, or the result may not fit a byte. The subtraction
// runs in int, so falling channels work too.
Colour demoMix(Colour from, Colour to, double t)
{
    auto channel = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * t); };
    return { channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a) };
}

DemoImages::Raster blank(int width, int height, Colour fill)
{
    DemoImages::Raster raster { width, height, {} };
    // The factors are widened first, so that the product isn't computed in int. Four bytes a
    // pixel, row after row with no padding; encodePng() relies on this for its stride.
    raster.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < raster.rgba.size(); i += 4) {
        raster.rgba[i] = fill.r;
        raster.rgba[i + 1] = fill.g;
        raster.rgba[i + 2] = fill.b;
        raster.rgba[i + 3] = fill.a;
    }
    return raster;
}

// Replaces the pixel, alpha included, without mixing in what was there.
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

// Paints `colour` over the pixel with the share `cover` of it covered; a clear colour clears that
// share instead (it cuts holes).
void blend(DemoImages::Raster& raster, int x, int y, Colour colour, double cover)
{
    if (x < 0 || y < 0 || x >= raster.width || y >= raster.height || cover <= 0)
        return;
    auto* pixel =
        &raster.rgba[(static_cast<size_t>(y) * static_cast<size_t>(raster.width) + static_cast<size_t>(x)) * 4];
    // Alpha is stored apart from the colour, not multiplied into it, so the mix below has to
    // weight each colour by its own alpha.
    const double below = pixel[3] / 255.0;
    if (colour.a == 0) {
        // Only alpha shrinks, and the colour bytes stay: an opaque pixel a quarter covered goes
        // from 255 to 191.
        pixel[3] = static_cast<std::uint8_t>(std::lround(pixel[3] * (1 - cover)));
        return;
    }
    const double above = cover * colour.a / 255.0;
    // Above zero here, since both `cover` and the colour's alpha are, so channel() can divide by
    // it. An opaque colour half covering a clear pixel gives above 0.5 and total 0.5: the colour
    // comes out unchanged and alpha becomes 128.
    const double total = above + below * (1 - above);
    auto channel = [&](std::uint8_t over, std::uint8_t under) {
        return static_cast<std::uint8_t>(std::lround((over * above + under * below * (1 - above)) / total));
    };
    pixel[0] = channel(colour.r, pixel[0]);
    pixel[1] = channel(colour.g, pixel[1]);
    pixel[2] = channel(colour.b, pixel[2]);
    pixel[3] = static_cast<std::uint8_t>(std::lround(total * 255));
}

// Fills the ellipse with centre (cx, cy) and radii (rx, ry), optionally only its lower half. Each
// pixel is sampled 4 x 4 times, so that the outline is smooth rather than stepped.
void ellipse(DemoImages::Raster& raster, double cx, double cy, double rx, double ry, Colour colour, bool lowerHalfOnly = false)
{
    constexpr int samples = 4;
    // The box is one pixel wider on each side than the truncated radii, so that partly covered
    // edge pixels are visited; blend() drops those without coverage or outside the raster.
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            int inside = 0;
            for (int sy = 0; sy < samples; ++sy) {
                const double py = y + (sy + 0.5) / samples;
                for (int sx = 0; sx < samples; ++sx) {
                    const double dx = (x + (sx + 0.5) / samples - cx) / rx;
                    const double dy = (py - cy) / ry;
                    // Adds 0 or 1 for each sample. y grows downwards, so the lower half is where
                    // py is at least cy.
                    inside += dx * dx + dy * dy <= 1 && (!lowerHalfOnly || py >= cy);
                }
            }
            blend(raster, x, y, colour, inside / double(samples * samples));
        }
    }
}

// Draws skin, eyes and mouth in proportion to `size`, with no background. Mood 1 has a round open
// mouth, and other moods smile with the lower half of an ellipse; mood 2 also winks.
void face(DemoImages::Raster& raster, double size, Colour skin, int mood)
{
    double c = size / 2;
    ellipse(raster, c, c * 1.05, size * 0.3, size * 0.34, skin);
    Colour dark { 40, 40, 50 };
    // For mood 2 this eye is squeezed to a line: at size 64 its vertical radius is 0.64 pixels
    // instead of 2.56.
    ellipse(raster, c - size * 0.1, c * 0.95, size * 0.035, size * (mood == 2 ? 0.01 : 0.04), dark);
    ellipse(raster, c + size * 0.1, c * 0.95, size * 0.035, size * 0.04, dark);
    Colour mouth { 180, 60, 70 };
    if (mood == 1)
        ellipse(raster, c, c * 1.35, size * 0.06, size * 0.06, mouth);
    else
        ellipse(raster, c, c * 1.2, size * 0.12, size * 0.09, mouth, true);
}

void fillBox(DemoImages::Raster& raster, double x0, double y0, double x1, double y1, Colour colour)
{
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
            demoPut(raster, x, y, colour);
    }
}

// Fills the convex polygon through `points` (in either turning order), sampling each pixel 4 x 4
// times like ellipse().
void fillPolygon(DemoImages::Raster& raster, std::initializer_list<std::array<double, 2>> points, Colour colour)
{
    // At least one point is needed, as the bounds start from the first.
    const std::vector<std::array<double, 2>> corners(points);
    double top = corners[0][1], bottom = top, left = corners[0][0], right = left;
    for (const auto& [x, y] : corners) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    // A point is inside when it lies on the same side of every edge. The cross product's sign
    // tells the side, and the first side found sets the one to match, which is why either turning
    // order works. This holds for convex shapes only.
    auto inside = [&](double px, double py) {
        int sign = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % corners.size()];
            const double cross = (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
            const int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (side != 0 && sign != 0 && side != sign)
                return false;
            // A point exactly on an edge's line has no side and leaves the decision to the other
            // edges.
            sign = side != 0 ? side : sign;
        }
        return true;
    };
    constexpr int samples = 4;
    for (int y = static_cast<int>(top) - 1; y <= static_cast<int>(bottom) + 1; ++y) {
        for (int x = static_cast<int>(left) - 1; x <= static_cast<int>(right) + 1; ++x) {
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx)
                    covered += inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
            }
            blend(raster, x, y, colour, covered / double(samples * samples));
        }
    }
}

// A triangle with a horizontal base from (cx - half, base) to (cx + half, base) and its apex at
// (cx, apex), above or below the base.
void fillTriangle(DemoImages::Raster& raster, double cx, double apex, double base, double half, Colour colour)
{
    fillPolygon(raster, { { cx - half, base }, { cx + half, base }, { cx, apex } }, colour);
}

// The drawings place their shapes on a 64 x 64 grid, and `u` is the size of one grid unit in
// pixels. The stem goes first, so that the bloom covers its top.
void drawRose(DemoImages::Raster& raster, double u)
{
    fillBox(raster, 30 * u, 28 * u, 34 * u, 60 * u, Colour { 60, 150, 70 });
    ellipse(raster, 40 * u, 44 * u, 8 * u, 4 * u, Colour { 80, 170, 80 });
    ellipse(raster, 32 * u, 22 * u, 15 * u, 13 * u, Colour { 200, 30, 60 });
    ellipse(raster, 32 * u, 20 * u, 9 * u, 8 * u, Colour { 235, 60, 90 });
    ellipse(raster, 32 * u, 19 * u, 4 * u, 4 * u, Colour { 170, 20, 50 });
}

void drawBear(DemoImages::Raster& raster, double u)
{
    Colour fur { 160, 110, 60 };
    // The ears come before the head, which hides their inner parts.
    ellipse(raster, 17 * u, 16 * u, 8 * u, 8 * u, fur);
    ellipse(raster, 47 * u, 16 * u, 8 * u, 8 * u, fur);
    ellipse(raster, 32 * u, 34 * u, 22 * u, 21 * u, fur);
    ellipse(raster, 32 * u, 42 * u, 10 * u, 8 * u, Colour { 230, 200, 160 });
    ellipse(raster, 24 * u, 30 * u, 3 * u, 3 * u, Colour { 40, 30, 25 });
    ellipse(raster, 40 * u, 30 * u, 3 * u, 3 * u, Colour { 40, 30, 25 });
    ellipse(raster, 32 * u, 39 * u, 4 * u, 3 * u, Colour { 60, 40, 30 });
}

void drawRing(DemoImages::Raster& raster, double u)
{
    ellipse(raster, 32 * u, 42 * u, 18 * u, 16 * u, Colour { 225, 180, 60 });
    // The clear colour cuts the hole out of the disc and leaves a band 5 units thick, so it has to
    // follow the gold ellipse.
    ellipse(raster, 32 * u, 42 * u, 13 * u, 11 * u, Colour { 0, 0, 0, 0 });
    fillTriangle(raster, 32 * u, 8 * u, 18 * u, 10 * u, Colour { 150, 225, 245 });
    // The lower half of the stone points down to y = 30, into the band, whose top is at y = 26.
    fillTriangle(raster, 32 * u, 30 * u, 18 * u, 10 * u, Colour { 90, 190, 230 });
}

void drawCupcake(DemoImages::Raster& raster, double u)
{
    // Three tenths of the cup's height of 22 units: each side moves in by 6.6, so the cup narrows
    // from 32 units at the top to 18.8 at the bottom.
    const double inset = 22 * u * 0.3;
    fillPolygon(raster,
        { { 16 * u, 36 * u }, { 48 * u, 36 * u }, { 48 * u - inset, 58 * u }, { 16 * u + inset, 58 * u } },
        Colour { 190, 120, 70 });
    ellipse(raster, 32 * u, 32 * u, 18 * u, 10 * u, Colour { 250, 170, 200 });
    ellipse(raster, 32 * u, 24 * u, 12 * u, 8 * u, Colour { 250, 190, 215 });
    ellipse(raster, 32 * u, 13 * u, 5 * u, 5 * u, Colour { 220, 30, 50 });
}

void drawGiftBox(DemoImages::Raster& raster, double u)
{
    fillBox(raster, 12 * u, 24 * u, 52 * u, 58 * u, Colour { 235, 80, 120 });
    fillBox(raster, 10 * u, 18 * u, 54 * u, 26 * u, Colour { 245, 110, 145 });
    // The ribbon follows the box and the lid because it runs down over both; the two loops of the
    // bow meet above its middle at x = 32.
    fillBox(raster, 29 * u, 18 * u, 35 * u, 58 * u, Colour { 255, 235, 150 });
    ellipse(raster, 25 * u, 13 * u, 7 * u, 5 * u, Colour { 255, 220, 110 });
    ellipse(raster, 39 * u, 13 * u, 7 * u, 5 * u, Colour { 255, 220, 110 });
}

void drawBomb(DemoImages::Raster& raster, double u)
{
    ellipse(raster, 30 * u, 38 * u, 19 * u, 19 * u, Colour { 50, 50, 60 });
    ellipse(raster, 24 * u, 32 * u, 5 * u, 4 * u, Colour { 110, 110, 125 });
    fillBox(raster, 42 * u, 14 * u, 45 * u, 24 * u, Colour { 150, 110, 70 });
    // The spark is a larger orange disc with a smaller yellow one on top.
    ellipse(raster, 44 * u, 11 * u, 6 * u, 6 * u, Colour { 255, 150, 40 });
    ellipse(raster, 44 * u, 11 * u, 3 * u, 3 * u, Colour { 255, 230, 90 });
}

} // namespace

DemoImages::Raster DemoImages::gift(int index, int size)
{
    auto raster = blank(size, size, Colour { 0, 0, 0, 0 });
    using Drawing = void (*)(Raster&, double);
    static constexpr Drawing kDrawings[] = { drawRose, drawBear, drawRing, drawCupcake, drawGiftBox, drawBomb };
    const size_t count = std::size(kDrawings);
    // The drawings repeat after the sixth: index 7 gives the bear again. The conversion to an
    // unsigned type keeps a negative index inside the table too.
    kDrawings[static_cast<size_t>(index) % count](raster, size / 64.0);
    return raster;
}

DemoImages::Raster DemoImages::avatar(int index, bool female)
{
    // As large as the largest frame an avatar fills (a 137-point photo frame) at scale 2.
    constexpr int size = 320;
    static constexpr std::array<Colour, 4> backgrounds { Colour { 205, 225, 245 }, { 245, 215, 225 }, { 215, 240, 215 }, { 240, 235, 205 } };
    static constexpr std::array<Colour, 3> skins { Colour { 250, 220, 190 }, { 225, 185, 145 }, { 170, 120, 90 } };
    static constexpr std::array<Colour, 3> hair { Colour { 40, 30, 25 }, { 120, 75, 40 }, { 200, 160, 90 } };
    auto raster = blank(size, size, backgrounds[static_cast<size_t>(index) % backgrounds.size()]);
    // Hair changes at every third index, while skin and background change at each one. Index 7
    // takes background 3, skin 1 and hair 2; the combination first repeats after 36 indexes.
    auto hairColour = hair[static_cast<size_t>(index / 3) % hair.size()];
    // Long hair is a second, larger ellipse that starts beside the face and runs over the bottom
    // edge. Both hair shapes precede the face, which leaves only their rims visible.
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
        // Each row has one colour, from `top` in row 0 to almost `bottom` in the last row.
        for (int x = 0; x < width; ++x)
            demoPut(raster, x, y, demoMix(top, bottom, static_cast<double>(y) / height));
    }
    // A heart: two circles over a triangle.
    Colour heart { 230, 50, 80 };
    ellipse(raster, width * 0.4, height * 0.42, 70, 70, heart);
    ellipse(raster, width * 0.6, height * 0.42, 70, 70, heart);
    // The triangle narrows by one pixel on each side per row, from 301 pixels to 3 at the tip.
    for (int y = 0; y < 150; ++y) {
        for (int x = -(150 - y); x <= 150 - y; ++x)
            demoPut(raster, width / 2 + x, static_cast<int>(height * 0.44) + y, heart);
    }
    return raster;
}

DemoImages::Raster DemoImages::keyword(int index)
{
    constexpr int size = 64;
    static constexpr std::array<Colour, 4> badges { Colour { 245, 117, 146 }, { 64, 150, 230 }, { 60, 170, 90 },
        { 245, 150, 40 } };
    auto raster = blank(size, size, Colour { 0, 0, 0, 0 });
    // Half a pixel is left free around the badge, so its smooth outline isn't cut by the border.
    // The corners stay clear.
    ellipse(raster, size / 2.0, size / 2.0, size / 2.0 - 0.5, size / 2.0 - 0.5,
        badges[static_cast<size_t>(index) % badges.size()]);
    face(raster, size, Colour { 255, 236, 214 }, index % 3);
    return raster;
}

DemoImages::Raster DemoImages::emoticon(int pack, int index)
{
    constexpr int size = 64;
    auto raster = blank(size, size, Colour { 0, 0, 0, 0 });
    Colour base = pack % 2 ? Colour { 255, 210, 60 } : Colour { 140, 200, 255 };
    // Every three indexes show the three moods once, and each further group is a tenth paler:
    // index 7 is mood 1 with 0.2 of white. The share reaches 1 at index 30, so indexes up to 32
    // stay in demoMix()'s range.
    face(raster, size, demoMix(base, Colour { 255, 255, 255 }, 0.1 * (index / 3)), index % 3);
    return raster;
}

// JPEG has no alpha, so a clear pixel comes out in its stored colour. Pictures with clear parts
// need encodePng().
std::string DemoImages::encodeJpeg(const Raster& raster, int quality)
{
    std::string bytes;
    // stb takes a plain function pointer, so the lambda captures nothing and gets the string
    // through `context`. It appends because the data may arrive in several pieces.
    auto append = [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size)); };
    stbi_write_jpg_to_func(append, &bytes, raster.width, raster.height, 4, raster.rgba.data(), quality);
    return bytes;
}

std::string DemoImages::encodePng(const Raster& raster)
{
    std::string bytes;
    auto append = [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size)); };
    // The last argument is the length of a row in bytes.
    stbi_write_png_to_func(append, &bytes, raster.width, raster.height, 4, raster.rgba.data(), raster.width * 4);
    return bytes;
}

} // namespace devservice
