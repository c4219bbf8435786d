#pragma once

// A buffered file of the voice engine. Without an open file, read and write answer -1 and close 0,
// so a step that failed to open its file needs no check of its own later on.

#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace zelmora {

class AmrFile {
public:
    AmrFile() = default;
    ~AmrFile() { (void)close(); }
    AmrFile(AmrFile&& other) noexcept : m_file(other.m_file) { other.m_file = nullptr; }
    AmrFile& operator=(AmrFile&& other) noexcept;
    AmrFile(const AmrFile&) = delete;
    AmrFile& operator=(const AmrFile&) = delete;

    // `mode` as for fopen ("rb", "w+b").
    static AmrFile open(const std::filesystem::path& path, const char* mode);

    bool isOpen() const { return m_file != nullptr; }
    // Bytes read or written (fewer at the end of the file or on an error).
    long read(void* data, std::size_t bytes);
    long write(const void* data, std::size_t bytes);
    int close();

private:
    std::FILE* m_file = nullptr;
};

} // namespace zelmora
