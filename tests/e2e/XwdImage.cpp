/*
 * Decodes an xwd dump in one pass: the header fields are checked first, then each row is cut out
 * by its stride, each pixel is assembled into a number, and the header's colour masks split that
 * into channels. The helpers check no bounds, so they rely on read() having validated the sizes.
 * Alpha is set to 255 throughout.
 */
#include "tests/e2e/XwdImage.h"

#include "kit/media/Image.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace e2e {

namespace {

// The header's fields, each a 32-bit number, most significant byte first.
enum Field {
    HeaderSize,
    FileVersion,
    PixmapFormat,
    PixmapDepth,
    PixmapWidth,
    PixmapHeight,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitmapBitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    ColourCount,
    FieldCount = 25,
};

constexpr std::uint32_t kZPixmap = 2;
constexpr std::size_t kColourSize = 12;

std::uint32_t bigEndian(std::string_view bytes, std::size_t at)
{
    // Going through unsigned char keeps bytes from 0x80 up from sign-extending into the higher
    // bits.
    auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::uint32_t pixelAt(std::string_view row, int x, int bytesPerPixel, bool mostSignificantFirst)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytesPerPixel; ++i) {
        auto byte = std::uint32_t(static_cast<unsigned char>(row[std::size_t(x * bytesPerPixel + i)]));
        // Bytes 11 22 33 (hex) give 0x112233 when the most significant comes first, otherwise
        // 0x332211.
        value |= mostSignificantFirst ? byte << (8 * (bytesPerPixel - 1 - i)) : byte << (8 * i);
    }
    return value;
}

std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask)
{
    // An empty mask would give a shift by 32, which is undefined.
    if (mask == 0)
        return 0;
    // Mask 0x00ff00 on pixel 0x123456 leaves 0x3400, shifted by 8 to 0x34.
    return std::uint8_t((pixel & mask) >> std::countr_zero(mask));
}

} // namespace

std::shared_ptr<kit::ui::Image> XwdImage::read(std::string_view dump)
{
    if (dump.size() < FieldCount * 4)
        return nullptr;
    auto field = [&](Field which) { return bigEndian(dump, std::size_t(which) * 4); };
    std::uint32_t width = field(PixmapWidth), height = field(PixmapHeight), bits = field(BitsPerPixel);
    if (field(PixmapFormat) != kZPixmap || (bits != 24 && bits != 32) || width == 0 || height == 0
        || width > maximumSide || height > maximumSide)
        return nullptr;
    std::size_t stride = field(BytesPerLine);
    std::size_t start = std::size_t(field(HeaderSize)) + std::size_t(field(ColourCount)) * kColourSize;
    int bytesPerPixel = int(bits / 8);
    // The order matters: the first test makes stride non-zero for the division, the second keeps
    // the subtraction from wrapping. Dividing also avoids multiplying stride by height.
    if (stride < std::size_t(width) * std::size_t(bytesPerPixel) || start > dump.size()
        || (dump.size() - start) / stride < height)
        return nullptr;
    bool mostSignificantFirst = field(ByteOrder) == 1;
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        auto row = dump.substr(start + y * stride, stride);
        for (std::uint32_t x = 0; x < width; ++x) {
            auto pixel = pixelAt(row, int(x), bytesPerPixel, mostSignificantFirst);
            auto* out = &rgba[(std::size_t(y) * width + x) * 4];
            out[0] = channel(pixel, field(RedMask));
            out[1] = channel(pixel, field(GreenMask));
            out[2] = channel(pixel, field(BlueMask));
            out[3] = 255;
        }
    }
    return std::make_shared<kit::ui::Image>(int(width), int(height), 1, rgba);
}

} // namespace e2e
