#pragma once

// Writes tiny GIF fixtures for the decoder tests: a 4-colour palette and frames of palette
// indices, each frame with or without a delay. The LZW stream sends a clear code before every
// pair of pixels, so the code width never grows (valid, if not compact).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_gif {

struct Frame {
    struct Rect {
        int left, top, width, height;
    };

    Frame(std::vector<std::uint8_t> pixels = {}, std::optional<int> delay = std::nullopt)
        : indices(std::move(pixels))
        , delayHundredths(delay)
    {
    }
    Frame& at(Rect where)
    {
        rect = where;
        return *this;
    }
    Frame& disposedAs(int mode)
    {
        disposal = mode;
        return *this;
    }
    Frame& withTransparent(int index)
    {
        transparent = index;
        return *this;
    }

    std::vector<std::uint8_t> indices; // One palette index (0 to 3) for each pixel of the frame's rectangle.
    std::optional<int> delayHundredths; // No value, no disposal and no transparency: no control extension.
    std::optional<Rect> rect;           // No value: the whole canvas.
    int disposal = 1;
    std::optional<int> transparent;
};

class BitWriter {
public:
    void write(unsigned code, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            m_current |= ((code >> i) & 1u) << m_used;
            if (++m_used == 8) {
                m_bytes.push_back(static_cast<char>(m_current));
                m_current = 0;
                m_used = 0;
            }
        }
    }
    std::string finish()
    {
        if (m_used > 0)
            m_bytes.push_back(static_cast<char>(m_current));
        return m_bytes;
    }

private:
    std::string m_bytes;
    unsigned m_current = 0;
    int m_used = 0;
};

inline void put16(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline std::string imageData(const std::vector<std::uint8_t>& indices)
{
    constexpr unsigned CLEAR = 4, END = 5;
    BitWriter bits;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            bits.write(CLEAR, 3);
        bits.write(indices[i], 3);
    }
    bits.write(END, 3);
    auto stream = bits.finish();
    std::string out(1, '\x02'); // Minimum code size.
    for (size_t pos = 0; pos < stream.size(); pos += 255) {
        auto chunk = stream.substr(pos, 255);
        out.push_back(static_cast<char>(chunk.size()));
        out += chunk;
    }
    out.push_back('\0');
    return out;
}

inline void writeControl(std::string& out, const Frame& frame)
{
    if (!frame.delayHundredths && frame.disposal == 1 && !frame.transparent)
        return;
    out += std::string { '\x21', '\xF9', '\x04' };
    out.push_back(static_cast<char>((frame.disposal << 2) | (frame.transparent ? 1 : 0)));
    put16(out, frame.delayHundredths.value_or(0));
    out.push_back(static_cast<char>(frame.transparent.value_or(0)));
    out.push_back('\0');
}

// `palette` holds four RGB colours.
inline std::string writeGif(int width, int height, const std::vector<std::uint8_t>& palette, const std::vector<Frame>& frames)
{
    std::string out = "GIF89a";
    put16(out, width);
    put16(out, height);
    out += std::string { '\xF1', '\0', '\0' }; // Global table of 4 colours.
    out.append(reinterpret_cast<const char*>(palette.data()), 12);
    for (const auto& frame : frames) {
        writeControl(out, frame);
        auto rect = frame.rect.value_or(Frame::Rect { 0, 0, width, height });
        out.push_back('\x2C');
        put16(out, rect.left);
        put16(out, rect.top);
        put16(out, rect.width);
        put16(out, rect.height);
        out.push_back('\0');
        out += imageData(frame.indices);
    }
    out.push_back('\x3B');
    return out;
}

} // namespace testing_gif
