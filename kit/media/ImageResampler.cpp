#include "kit/media/ImageResampler.h"

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Rows [from, to) of `box`, premultiplied into a layer of their own; row r of the box starts at
// `rows + r * stride`.
Layer premultipliedRows(const std::uint8_t* rows, size_t stride, const Box& box, int from, int to)
{
    auto rowBytes = static_cast<size_t>(box.width()) * 4;
    Layer layer { box.x0, box.y0 + from, box.width(), to - from,
        std::vector<float>(rowBytes * static_cast<size_t>(to - from)) };
    for (int y = from; y < to; ++y) {
        const auto* bytes = rows + static_cast<size_t>(y) * stride;
        auto* out = &layer.rgba[static_cast<size_t>(y - from) * rowBytes];
        for (size_t i = 0; i < rowBytes; i += 4) {
            float a = bytes[i + 3] / 255.0f;
            for (size_t c = 0; c < 3; ++c)
                out[i + c] = bytes[i + c] / 255.0f * a;
            out[i + 3] = a;
        }
    }
    return layer;
}

// A region drawn at its own size, on whole pixels, lying inside the raster: taken from the image
// as it is.
bool liesInside(const kit::ui::Image& image, const Box& from)
{
    return from.x0 >= 0 && from.y0 >= 0 && from.x1 <= image.pixelWidth() && from.y1 <= image.pixelHeight();
}

// A premultiplied pixel, channels from 0 to 1, as one vector: the four channels of a tap are
// weighed in one instruction.
using Pixel = float __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(4)));
using Integers = std::int32_t __attribute__((vector_size(16)));

// For each output of an axis, the source pixels it averages (edges clamped), each weighted by the
// share of the output's span it covers. Flat arrays: output i uses taps first[i] to first[i + 1],
// which read consecutive pixels from position[i] on, before clamping.
struct AxisTaps {
    std::vector<std::uint32_t> first;
    std::vector<std::int32_t> position;
    std::vector<std::uint32_t> source;
    std::vector<float> weight;
};

AxisTaps areaTaps(double start, double step, int count, int sourceLength)
{
    AxisTaps taps;
    taps.first.reserve(static_cast<size_t>(count) + 1);
    taps.position.reserve(static_cast<size_t>(count));
    // Each output takes at most a pixel more than its span.
    auto most = static_cast<size_t>(count) * static_cast<size_t>(std::ceil(step) + 1);
    taps.source.reserve(most);
    taps.weight.reserve(most);
    for (int i = 0; i < count; ++i) {
        taps.first.push_back(static_cast<std::uint32_t>(taps.source.size()));
        double from = start + i * step, to = from + step;
        taps.position.push_back(0);
        for (int j = static_cast<int>(std::floor(from)); j < to; ++j) {
            double covered = std::min(to, j + 1.0) - std::max(from, static_cast<double>(j));
            if (covered > 0) {
                if (taps.source.size() == taps.first.back())
                    taps.position.back() = j;
                taps.source.push_back(static_cast<std::uint32_t>(std::clamp(j, 0, sourceLength - 1)));
                taps.weight.push_back(static_cast<float>(covered / step));
            }
        }
    }
    taps.first.push_back(static_cast<std::uint32_t>(taps.source.size()));
    return taps;
}

// The same taps with every output given as many as the widest one, the extra ones weighing
// nothing: a row then averages in a loop of fixed length the compiler unrolls. Adding a zero
// weight leaves a sum as it was, so the results are the same. An output's taps read consecutive
// pixels of a row widened by `lead` pixels before and `trail` after, copies of its edge pixels, so
// that a clamped tap and a padding one read from the widened row like any other: one offset an
// output (of its first pixel's first float), and each weight in all four lanes, ready for a
// multiply.
struct EvenTaps {
    size_t count = 0;
    size_t lead = 0;
    size_t trail = 0;
    std::vector<std::uint32_t> offset;
    std::vector<Pixel> weight;
};

EvenTaps evenTaps(const AxisTaps& taps, int sourceLength)
{
    EvenTaps even;
    auto outputs = taps.first.size() - 1;
    for (size_t i = 0; i < outputs; ++i)
        even.count = std::max<size_t>(even.count, taps.first[i + 1] - taps.first[i]);
    std::int64_t lowest = 0, highest = sourceLength - 1;
    for (size_t i = 0; i < outputs; ++i) {
        lowest = std::min<std::int64_t>(lowest, taps.position[i]);
        highest = std::max<std::int64_t>(highest, taps.position[i] + static_cast<std::int64_t>(even.count) - 1);
    }
    even.lead = static_cast<size_t>(-lowest);
    even.trail = static_cast<size_t>(highest - (sourceLength - 1));
    even.offset.reserve(outputs);
    even.weight.reserve(outputs * even.count);
    for (size_t i = 0; i < outputs; ++i) {
        even.offset.push_back(
            static_cast<std::uint32_t>((taps.position[i] + static_cast<std::int64_t>(even.lead)) * 4));
        for (size_t k = 0; k < even.count; ++k) {
            bool real = taps.first[i] + k < taps.first[i + 1];
            float weight = real ? taps.weight[taps.first[i] + k] : 0.0f;
            even.weight.push_back(Pixel { weight, weight, weight, weight });
        }
    }
    return even;
}

Pixel premultipliedPixel(const std::uint8_t* rgba)
{
    Bytes bytes;
    std::memcpy(&bytes, rgba, sizeof bytes);
    Pixel pixel = __builtin_convertvector(bytes, Pixel);
    float alpha = pixel[3] * (1.0f / (255.0f * 255.0f));
    pixel[3] = 255.0f;
    return pixel * alpha;
}

// Photos are opaque, and for an opaque pixel premultiplying is one factor for every channel: a whole
// row converts in a loop the compiler turns into vector instructions, with the same results as
// premultipliedPixel.
bool isOpaque(const std::uint8_t* rgba, size_t pixels)
{
    std::uint32_t all = 0xFFFFFFFF;
    for (size_t x = 0; x < pixels; ++x) {
        std::uint32_t word;
        std::memcpy(&word, rgba + x * 4, sizeof word);
        all &= word;
    }
    std::uint8_t alpha[4];
    std::memcpy(alpha, &all, sizeof alpha);
    return alpha[3] == 255;
}

void premultiplyOpaque(const std::uint8_t* rgba, size_t pixels, float* out)
{
    constexpr float factor = 255.0f * (1.0f / (255.0f * 255.0f));
    for (size_t i = 0; i < pixels * 4; ++i)
        out[i] = static_cast<float>(rgba[i]) * factor;
}

// No clamp is needed: an average of premultiplied colours never passes its alpha by more than a
// rounding error, far below the half unit that would carry a channel past 255.
void unpremultiply(Pixel pixel, std::uint8_t* rgba)
{
    float alpha = pixel[3];
    float toColour = alpha > 0 ? 255.0f / alpha : 0.0f;
    Pixel scale = { toColour, toColour, toColour, 255.0f };
    Bytes bytes = __builtin_convertvector(__builtin_convertvector(pixel * scale + 0.5f, Integers), Bytes);
    std::memcpy(rgba, &bytes, sizeof bytes);
}

// Channels from 0 to 255 in four vectors of integers, packed into sixteen bytes in order.
void packBytes(const Integers (&channels)[4], std::uint8_t* rgba)
{
#if defined(__SSE2__)
    auto low = _mm_packs_epi32(reinterpret_cast<__m128i>(channels[0]), reinterpret_cast<__m128i>(channels[1]));
    auto high = _mm_packs_epi32(reinterpret_cast<__m128i>(channels[2]), reinterpret_cast<__m128i>(channels[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba), _mm_packus_epi16(low, high));
#else
    for (size_t i = 0; i < 4; ++i) {
        Bytes bytes = __builtin_convertvector(channels[i], Bytes);
        std::memcpy(rgba + i * 4, &bytes, sizeof bytes);
    }
#endif
}

// A row of unpremultiply(), four pixels at a time: one division serves four alphas, and the bytes
// are packed in vector registers rather than one at a time. The arithmetic on each channel is the
// same, so are the bytes: a channel is cut to its low byte before the saturating packs, as the
// conversion one pixel at a time cuts it.
void unpremultiplyRow(const Pixel* row, size_t count, std::uint8_t* rgba)
{
    size_t x = 0;
    for (; x + 4 <= count; x += 4, rgba += 16) {
        Pixel alpha = { row[x][3], row[x + 1][3], row[x + 2][3], row[x + 3][3] };
        Integers seen = alpha > 0.0f;
        Pixel divisor = seen ? alpha : Pixel { 1, 1, 1, 1 };
        Pixel toColour = seen ? 255.0f / divisor : Pixel {};
        Integers channels[4];
        for (size_t i = 0; i < 4; ++i) {
            Pixel scale = { toColour[i], toColour[i], toColour[i], 255.0f };
            channels[i] = __builtin_convertvector(row[x + i] * scale + 0.5f, Integers) & 0xFF;
        }
        packBytes(channels, rgba);
    }
    for (; x < count; ++x, rgba += 4)
        unpremultiply(row[x], rgba);
}

// Shrinking: each target pixel is the exact area average of the source it covers, in
// premultiplied colour. Much faster than a windowed filter when shrinking a photo several times.
// Rows come out one at a time, so that a caller keeps them in its own form.
class AreaAverager {
public:
    AreaAverager(const kit::ui::Image& image, double u0, double v0, double sx, double sy, const Box& visible)
        : m_image(image)
        , m_columns(evenTaps(areaTaps(u0, sx, visible.width(), image.pixelWidth()), image.pixelWidth()))
        , m_rows(areaTaps(v0, sy, visible.height(), image.pixelHeight()))
        , m_source((m_columns.lead + static_cast<size_t>(image.pixelWidth()) + m_columns.trail) * 4)
        , m_row(static_cast<size_t>(visible.width()))
        , m_next(static_cast<size_t>(visible.width()))
    {
    }

    // Calls `take(y, pixels)` for each target row in turn. Each row sums its taps in order from
    // zero. A source row averaged for the last tap of one target row that is also the first tap of
    // the next is weighed into both at once, so it is averaged only once.
    template<typename Take>
    void run(Take&& take)
    {
        const auto& first = m_rows.first;
        bool carried = false; // Whether m_row holds its first tap already.
        for (size_t r = 0; r + 1 < first.size(); ++r) {
            auto from = first[r] + (carried ? 1 : 0), to = first[r + 1];
            if (!carried)
                std::fill(m_row.begin(), m_row.end(), Pixel {});
            bool carries = from < to && sharesLastTap(r);
            if (carries)
                std::fill(m_next.begin(), m_next.end(), Pixel {});
            for (auto t = from; t < to; ++t) {
                bool both = carries && t + 1 == to;
                weighRow(m_rows.source[t], m_rows.weight[t], both ? m_rows.weight[to] : 0.0f, both);
            }
            take(r, m_row.data());
            if (carries)
                std::swap(m_row, m_next);
            carried = carries;
        }
    }

private:
    // Whether the last tap of target row `r` reads the same source row as the first of row r + 1.
    bool sharesLastTap(size_t r) const
    {
        const auto& first = m_rows.first;
        return r + 2 < first.size() && first[r] < first[r + 1] && first[r + 1] < first[r + 2]
            && m_rows.source[first[r + 1] - 1] == m_rows.source[first[r + 1]];
    }

    // One source row averaged into the target's columns and added to m_row at `weight` and, when
    // `both`, to m_next at `nextWeight`.
    void weighRow(std::uint32_t row, float weight, float nextWeight, bool both)
    {
        const auto* source = &m_image.rgba()[row * static_cast<size_t>(m_image.pixelWidth()) * 4];
        auto width = static_cast<size_t>(m_image.pixelWidth());
        auto* out = m_source.data() + m_columns.lead * 4;
        if (isOpaque(source, width)) {
            premultiplyOpaque(source, width, out);
        } else {
            for (size_t x = 0; x < width; ++x) {
                Pixel pixel = premultipliedPixel(source + x * 4);
                std::memcpy(&out[x * 4], &pixel, sizeof pixel);
            }
        }
        for (size_t x = 0; x < m_columns.lead; ++x)
            std::memcpy(&m_source[x * 4], out, sizeof(Pixel));
        for (size_t x = 0; x < m_columns.trail; ++x)
            std::memcpy(&out[(width + x) * 4], &out[(width - 1) * 4], sizeof(Pixel));
        switch (m_columns.count) {
        case 2:
            return both ? averageColumns<2, true>(weight, nextWeight) : averageColumns<2, false>(weight, nextWeight);
        case 3:
            return both ? averageColumns<3, true>(weight, nextWeight) : averageColumns<3, false>(weight, nextWeight);
        case 4:
            return both ? averageColumns<4, true>(weight, nextWeight) : averageColumns<4, false>(weight, nextWeight);
        default:
            return both ? averageColumns<0, true>(weight, nextWeight) : averageColumns<0, false>(weight, nextWeight);
        }
    }

    // `Count` taps an output, or m_columns.count when 0. The sum starts from the first tap rather
    // than from zero: a weighed channel is never negative, and zero plus it is itself.
    template<size_t Count, bool Both>
    void averageColumns(float weight, float nextWeight)
    {
        size_t count = Count ? Count : m_columns.count;
        const auto* weights = m_columns.weight.data();
        for (size_t c = 0; c < m_row.size(); ++c, weights += count) {
            const float* pixels = &m_source[m_columns.offset[c]];
            Pixel sum = sourcePixel(pixels) * weights[0];
            for (size_t k = 1; k < count; ++k)
                sum += sourcePixel(pixels + k * 4) * weights[k];
            m_row[c] += sum * weight;
            if (Both)
                m_next[c] += sum * nextWeight;
        }
    }

    static Pixel sourcePixel(const float* floats)
    {
        Pixel pixel;
        std::memcpy(&pixel, floats, sizeof pixel);
        return pixel;
    }

    const kit::ui::Image& m_image;
    EvenTaps m_columns;
    AxisTaps m_rows;
    std::vector<float> m_source; // One source row widened for the column taps, premultiplied.
    std::vector<Pixel> m_row;
    std::vector<Pixel> m_next; // The next target row, holding its first tap when carried.
};

// Target rows gathered into bands of at most `rows` rows, each handed on once full.
class BandCollector {
public:
    BandCollector(const Box& visible, int rows, const ImageResampler::BandSink& take)
        : m_visible(visible)
        , m_rows(std::max(rows, 1))
        , m_take(take)
    {
    }

    void add(size_t y, const Pixel* row)
    {
        auto width = static_cast<size_t>(m_visible.width());
        if (m_band.rgba.empty())
            start(static_cast<int>(y));
        std::memcpy(&m_band.rgba[(y - static_cast<size_t>(m_band.y - m_visible.y0)) * width * 4], row,
            width * sizeof(Pixel));
        if (static_cast<int>(y) + 1 == m_band.y - m_visible.y0 + m_band.height) {
            m_take(std::move(m_band));
            m_band = {};
        }
    }

private:
    void start(int y)
    {
        int height = std::min(m_rows, m_visible.height() - y);
        m_band = { m_visible.x0, m_visible.y0 + y, m_visible.width(), height,
            std::vector<float>(static_cast<size_t>(m_visible.width()) * static_cast<size_t>(height) * 4) };
    }

    Box m_visible;
    int m_rows;
    const ImageResampler::BandSink& m_take;
    Layer m_band;
};

} // namespace

Layer ImageResampler::resample(const kit::ui::Image& image, kit::ui::Rect source, kit::ui::Rect target, int canvasWidth,
    int canvasHeight)
{
    Layer whole;
    resampleInBands(image, source, target, canvasWidth, canvasHeight, std::numeric_limits<int>::max(),
        [&](Layer&& band) { whole = std::move(band); });
    return whole;
}

void ImageResampler::resampleInBands(const kit::ui::Image& image, kit::ui::Rect source, kit::ui::Rect target,
    int canvasWidth, int canvasHeight, int bandRows, const BandSink& take)
{
    auto box = rounded(target);
    Box visible { std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, canvasWidth), std::min(box.y1, canvasHeight) };
    if (visible.width() <= 0 || visible.height() <= 0 || box.width() <= 0 || box.height() <= 0 || source.width() <= 0
        || source.height() <= 0 || image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return;
    bandRows = std::max(bandRows, 1);
    // The part of the source that lands on the visible box.
    double sx = source.width() / box.width(), sy = source.height() / box.height();
    double u0 = source.minX() + (visible.x0 - box.x0) * sx, u1 = source.minX() + (visible.x1 - box.x0) * sx;
    double v0 = source.minY() + (visible.y0 - box.y0) * sy, v1 = source.minY() + (visible.y1 - box.y0) * sy;
    Box from { static_cast<int>(u0), static_cast<int>(v0), static_cast<int>(u1), static_cast<int>(v1) };
    bool exact = sx == 1 && sy == 1 && u0 == from.x0 && v0 == from.y0;
    if (!exact && sx >= 1 && sy >= 1) {
        BandCollector bands(visible, bandRows, take);
        AreaAverager(image, u0, v0, sx, sy, visible).run([&](size_t y, const Pixel* row) { bands.add(y, row); });
        return;
    }
    auto takeRows = [&](const std::uint8_t* rows, size_t stride) {
        for (int y = 0; y < visible.height(); y += bandRows)
            take(premultipliedRows(rows, stride, visible, y, std::min(y + bandRows, visible.height())));
    };
    if (exact && liesInside(image, from)) {
        auto imageStride = static_cast<size_t>(image.pixelWidth()) * 4;
        return takeRows(image.rgba().data() + static_cast<size_t>(from.y0) * imageStride
                + static_cast<size_t>(from.x0) * 4,
            imageStride);
    }
    // A region reaching past the raster (a stretchable image whose caps exceed it, a box rounded
    // outwards) trips stb's bounds assertion: it is cut to the raster, and nothing is left of one
    // that lies wholly outside.
    u0 = std::clamp(u0, 0.0, static_cast<double>(image.pixelWidth()));
    u1 = std::clamp(u1, 0.0, static_cast<double>(image.pixelWidth()));
    v0 = std::clamp(v0, 0.0, static_cast<double>(image.pixelHeight()));
    v1 = std::clamp(v1, 0.0, static_cast<double>(image.pixelHeight()));
    if (u1 - u0 < 1e-6 || v1 - v0 < 1e-6)
        return;
    std::vector<std::uint8_t> out(static_cast<size_t>(visible.width()) * static_cast<size_t>(visible.height()) * 4);
    stbir_resize_region(image.rgba().data(), image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4,
        out.data(), visible.width(), visible.height(), visible.width() * 4, STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP,
        STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr,
        static_cast<float>(u0 / image.pixelWidth()), static_cast<float>(v0 / image.pixelHeight()),
        static_cast<float>(u1 / image.pixelWidth()), static_cast<float>(v1 / image.pixelHeight()));
    takeRows(out.data(), static_cast<size_t>(visible.width()) * 4);
}

std::shared_ptr<kit::ui::Image> ImageResampler::scaled(const kit::ui::Image& image, int width, int height)
{
    if (width <= 0 || height <= 0 || image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return nullptr;
    double sx = static_cast<double>(image.pixelWidth()) / width, sy = static_cast<double>(image.pixelHeight()) / height;
    if (sx >= 1 && sy >= 1) {
        // Straight into bytes, without a layer of floats; every row is written, so the raster is
        // not zeroed first.
        auto bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        auto result = std::make_shared<kit::ui::Image>(width, height, 1, kit::ui::ImagePixels::uninitialized(bytes));
        auto* out = result->rgba().data();
        AreaAverager(image, 0, 0, sx, sy, { 0, 0, width, height }).run([&](size_t y, const Pixel* row) {
            unpremultiplyRow(row, static_cast<size_t>(width), out + y * static_cast<size_t>(width) * 4);
        });
        return result;
    }
    auto result = std::make_shared<kit::ui::Image>(width, height, 1);
    auto* out = result->rgba().data();
    resampleInBands(image, { 0, 0, static_cast<double>(image.pixelWidth()), static_cast<double>(image.pixelHeight()) },
        { 0, 0, static_cast<double>(width), static_cast<double>(height) }, width, height, kBandRows, [&](Layer&& band) {
            auto* rows = out + static_cast<size_t>(band.y) * static_cast<size_t>(width) * 4;
            for (size_t i = 0; i < band.rgba.size(); i += 4) {
                Pixel pixel;
                std::memcpy(&pixel, &band.rgba[i], sizeof pixel);
                unpremultiply(pixel, rows + i);
            }
        });
    return result;
}

} // namespace kit::media
