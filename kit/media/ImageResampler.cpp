#include "kit/media/ImageResampler.h"

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cmath>

namespace kit::media {

namespace {

struct Box {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

Box rounded(const kit::ui::Rect& rect)
{
    return { static_cast<int>(std::lround(rect.minX())), static_cast<int>(std::lround(rect.minY())),
        static_cast<int>(std::lround(rect.maxX())), static_cast<int>(std::lround(rect.maxY())) };
}

Layer premultiplied(const std::vector<std::uint8_t>& rgba, const Box& box)
{
    Layer layer { box.x0, box.y0, box.width(), box.height(), std::vector<float>(rgba.size()) };
    for (size_t i = 0; i < rgba.size(); i += 4) {
        float a = rgba[i + 3] / 255.0f;
        for (size_t c = 0; c < 3; ++c)
            layer.rgba[i + c] = rgba[i + c] / 255.0f * a;
        layer.rgba[i + 3] = a;
    }
    return layer;
}

// A region drawn at its own size, on whole pixels: a plain copy.
bool copyExact(const kit::ui::Image& image, const Box& from, const Box& visible, std::vector<std::uint8_t>& out)
{
    if (from.x0 < 0 || from.y0 < 0 || from.x1 > image.pixelWidth() || from.y1 > image.pixelHeight())
        return false;
    for (int y = 0; y < visible.height(); ++y) {
        auto offset = (static_cast<size_t>(from.y0 + y) * static_cast<size_t>(image.pixelWidth()) + static_cast<size_t>(from.x0)) * 4;
        std::copy_n(image.rgba().begin() + static_cast<std::ptrdiff_t>(offset), visible.width() * 4,
            out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y * visible.width()) * 4));
    }
    return true;
}

struct Tap {
    int index;
    float weight;
};

// For each of `count` outputs starting at `start` in `step`-sized source spans, the source pixels
// it averages, each weighted by the share of the span it covers (edges clamped).
std::vector<std::vector<Tap>> areaTaps(double start, double step, int count, int sourceLength)
{
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        double from = start + i * step, to = from + step;
        for (int j = static_cast<int>(std::floor(from)); j < to; ++j) {
            double covered = std::min(to, j + 1.0) - std::max(from, static_cast<double>(j));
            if (covered > 0)
                taps[static_cast<size_t>(i)].push_back({ std::clamp(j, 0, sourceLength - 1), static_cast<float>(covered / step) });
        }
    }
    return taps;
}

// One source row averaged into the target's columns, premultiplied, channels from 0 to 1.
void averageRow(const std::uint8_t* source, const std::vector<std::vector<Tap>>& columns, std::vector<float>& line)
{
    for (size_t c = 0; c < columns.size(); ++c) {
        float sum[4] = { 0, 0, 0, 0 };
        for (const auto& tap : columns[c]) {
            const auto* p = source + static_cast<size_t>(tap.index) * 4;
            float alphaWeight = p[3] * tap.weight * (1.0f / 255.0f);
            const float factor[4] = { alphaWeight, alphaWeight, alphaWeight, tap.weight };
            for (int k = 0; k < 4; ++k) // Premultiplies colour by alpha as it averages.
                sum[k] += p[k] * factor[k];
        }
        for (int k = 0; k < 4; ++k)
            line[c * 4 + static_cast<size_t>(k)] = sum[k] * (1.0f / 255.0f);
    }
}

// Shrinking: each target pixel is the exact area average of the source it covers, in
// premultiplied colour. Much faster than a windowed filter when shrinking a photo several times.
Layer areaAverage(const kit::ui::Image& image, double u0, double v0, double sx, double sy, const Box& visible)
{
    auto columns = areaTaps(u0, sx, visible.width(), image.pixelWidth());
    auto rows = areaTaps(v0, sy, visible.height(), image.pixelHeight());
    auto width = static_cast<size_t>(visible.width());
    auto rowBytes = static_cast<size_t>(image.pixelWidth()) * 4;
    std::vector<float> line(width * 4);
    int lineRow = -1; // The source row `line` holds: a row shared by two target rows is averaged once.
    Layer layer { visible.x0, visible.y0, visible.width(), visible.height(), std::vector<float>(width * static_cast<size_t>(visible.height()) * 4, 0.0f) };
    for (size_t r = 0; r < rows.size(); ++r) {
        auto* out = &layer.rgba[r * width * 4];
        for (const auto& rowTap : rows[r]) {
            if (rowTap.index != lineRow)
                averageRow(&image.rgba()[static_cast<size_t>(rowTap.index) * rowBytes], columns, line);
            lineRow = rowTap.index;
            for (size_t i = 0; i < line.size(); ++i)
                out[i] += line[i] * rowTap.weight;
        }
    }
    return layer;
}

} // namespace

Layer ImageResampler::resample(const kit::ui::Image& image, kit::ui::Rect source, kit::ui::Rect target, int canvasWidth,
    int canvasHeight)
{
    auto box = rounded(target);
    Box visible { std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, canvasWidth), std::min(box.y1, canvasHeight) };
    if (visible.width() <= 0 || visible.height() <= 0 || box.width() <= 0 || box.height() <= 0 || source.width() <= 0
        || source.height() <= 0 || image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return {};
    // The part of the source that lands on the visible box.
    double sx = source.width() / box.width(), sy = source.height() / box.height();
    double u0 = source.minX() + (visible.x0 - box.x0) * sx, u1 = source.minX() + (visible.x1 - box.x0) * sx;
    double v0 = source.minY() + (visible.y0 - box.y0) * sy, v1 = source.minY() + (visible.y1 - box.y0) * sy;
    std::vector<std::uint8_t> out(static_cast<size_t>(visible.width()) * static_cast<size_t>(visible.height()) * 4);
    Box from { static_cast<int>(u0), static_cast<int>(v0), static_cast<int>(u1), static_cast<int>(v1) };
    bool exact = sx == 1 && sy == 1 && u0 == from.x0 && v0 == from.y0;
    if (!exact && sx >= 1 && sy >= 1)
        return areaAverage(image, u0, v0, sx, sy, visible);
    if (!(exact && copyExact(image, from, visible, out))) {
        stbir_resize_region(image.rgba().data(), image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4,
            out.data(), visible.width(), visible.height(), visible.width() * 4, STBIR_TYPE_UINT8, 4, 3, 0,
            STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR,
            nullptr, static_cast<float>(u0 / image.pixelWidth()), static_cast<float>(v0 / image.pixelHeight()),
            static_cast<float>(u1 / image.pixelWidth()), static_cast<float>(v1 / image.pixelHeight()));
    }
    return premultiplied(out, visible);
}

} // namespace kit::media
