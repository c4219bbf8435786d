#pragma once

// The bytes of an image's raster in one block. Decoders write straight into it rather than into a
// buffer of their own: a copy of a photo into fresh memory costs as much as a good part of decoding
// it. Images are values, but a copy shares the bytes until one of the two is written to: a
// stretchable or tinted variant of a picture, or a GIF frame like the one before it, then costs no
// second raster. Any non-const access counts as a write, so a pointer from data() is good only
// until the pixels are next copied.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kit::ui {

class ImagePixels {
public:
    using value_type = std::uint8_t;
    using iterator = std::uint8_t*;
    using const_iterator = const std::uint8_t*;

    ImagePixels() = default;
    explicit ImagePixels(std::size_t size); // Zeroed.
    static ImagePixels copyOf(const std::uint8_t* bytes, std::size_t size);
    // For a decoder to write into: zeroing what it overwrites at once would cost a pass for nothing.
    static ImagePixels uninitialized(std::size_t size);
    // Takes over a block of at least `size` bytes from malloc, as a canvas hands its own memory on.
    static ImagePixels adopt(std::uint8_t* bytes, std::size_t size);

    ImagePixels(const ImagePixels& other);
    ImagePixels& operator=(const ImagePixels& other);
    ImagePixels(ImagePixels&& other) noexcept;
    ImagePixels& operator=(ImagePixels&& other) noexcept;
    ~ImagePixels() = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::uint8_t* data()
    {
        ownBytes();
        return m_bytes.get();
    }
    const std::uint8_t* data() const { return m_bytes.get(); }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    std::uint8_t& operator[](std::size_t index) { return data()[index]; }
    const std::uint8_t& operator[](std::size_t index) const { return m_bytes.get()[index]; }

    friend bool operator==(const ImagePixels& a, const ImagePixels& b);
    // Whether the two hold the very same bytes, not just equal ones.
    bool sharesBytesWith(const ImagePixels& other) const { return m_bytes && m_bytes == other.m_bytes; }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const;
    };
    ImagePixels(std::uint8_t* bytes, std::size_t size);
    // Before a write: bytes shared with a copy become this one's own.
    void ownBytes()
    {
        if (m_bytes && m_bytes.use_count() > 1)
            copyShared();
    }
    void copyShared();

    std::shared_ptr<std::uint8_t> m_bytes;
    std::size_t m_size = 0;
};

} // namespace kit::ui
