/*
 * Allocates, copies and compares the raster blocks behind ImagePixels. The factories wrap a C heap
 * block in a reference-counted pointer; copies share it, and a non-const access to a shared block
 * goes through copyShared to get a private one. A failed allocation throws std::bad_alloc.
 */
#include "kit/media/ImagePixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace kit::ui {

namespace {

// calloc rather than new + fill: fresh pages from the system are zero already, so a large blank
// raster costs no pass over its memory.
std::uint8_t* allocateZeroed(std::size_t size)
{
    if (size == 0)
        return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(std::calloc(size, 1));
    if (!bytes)
        throw std::bad_alloc();
    return bytes;
}

std::uint8_t* allocate(std::size_t size)
{
    if (size == 0)
        return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(size));
    if (!bytes)
        throw std::bad_alloc();
    return bytes;
}

} // namespace

void ImagePixels::Free::operator()(std::uint8_t* bytes) const { std::free(bytes); }

// A null block counts as empty, whatever size was passed.
ImagePixels::ImagePixels(std::uint8_t* bytes, std::size_t size)
    : m_bytes(bytes, Free {})
    , m_size(bytes ? size : 0)
{
}

ImagePixels::ImagePixels(std::size_t size)
    : ImagePixels(allocateZeroed(size), size)
{
}

ImagePixels ImagePixels::copyOf(const std::uint8_t* bytes, std::size_t size)
{
    auto* copy = allocate(size);
    if (size > 0)
        std::memcpy(copy, bytes, size);
    return { copy, size };
}

ImagePixels ImagePixels::uninitialized(std::size_t size) { return { allocate(size), size }; }

ImagePixels ImagePixels::adopt(std::uint8_t* bytes, std::size_t size)
{
    return { bytes, size };
}

ImagePixels::ImagePixels(const ImagePixels& other) = default;

ImagePixels& ImagePixels::operator=(const ImagePixels& other) = default;

void ImagePixels::copyShared()
{
    // Read through a const reference: the non-const data() would find the block still shared and
    // call copyShared again without end.
    const ImagePixels& shared = *this;
    *this = copyOf(shared.data(), m_size);
}

// The source's size goes to 0 with its pointer; a defaulted move would leave it a size with no
// bytes behind it.
ImagePixels::ImagePixels(ImagePixels&& other) noexcept
    : m_bytes(std::move(other.m_bytes))
    , m_size(std::exchange(other.m_size, 0))
{
}

ImagePixels& ImagePixels::operator=(ImagePixels&& other) noexcept
{
    m_bytes = std::move(other.m_bytes);
    m_size = std::exchange(other.m_size, 0);
    return *this;
}

// Compares contents, so separate blocks with the same bytes are equal; different lengths never
// are.
bool operator==(const ImagePixels& a, const ImagePixels& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

} // namespace kit::ui
