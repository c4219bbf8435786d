#pragma once

// The bytes of an image's raster in one block. Decoders write straight into it rather than into a
// buffer of their own: a copy of a photo into fresh memory costs as much as a good part of decoding
// it. Copies are deep, as images are values.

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
    std::uint8_t* data() { return m_bytes.get(); }
    const std::uint8_t* data() const { return m_bytes.get(); }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    std::uint8_t& operator[](std::size_t index) { return m_bytes.get()[index]; }
    const std::uint8_t& operator[](std::size_t index) const { return m_bytes.get()[index]; }

    friend bool operator==(const ImagePixels& a, const ImagePixels& b);

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const;
    };
    ImagePixels(std::uint8_t* bytes, std::size_t size);

    std::unique_ptr<std::uint8_t, Free> m_bytes;
    std::size_t m_size = 0;
};

} // namespace kit::ui
