/*
 * Owns one C stdio stream, passes it on when moved and closes it once.
 */
#include "NewAudio/Depend/pcm/AmrFile.h"

namespace zelmora {

AmrFile& AmrFile::operator=(AmrFile&& other) noexcept
{
    // Moving a file onto itself must not close it; otherwise the stream held so far is closed
    // before it is replaced.
    if (this != &other) {
        (void)close();
        m_file = other.m_file;
        other.m_file = nullptr;
    }
    return *this;
}

AmrFile AmrFile::open(const std::filesystem::path& path, const char* mode)
{
    AmrFile file;
    file.m_file = std::fopen(path.c_str(), mode);
    return file;
}

long AmrFile::read(void* data, std::size_t bytes)
{
    return m_file ? long(std::fread(data, 1, bytes, m_file)) : -1;
}

long AmrFile::write(const void* data, std::size_t bytes)
{
    return m_file ? long(std::fwrite(data, 1, bytes, m_file)) : -1;
}

int AmrFile::close()
{
    if (!m_file)
        return 0;
    int result = std::fclose(m_file);
    // Cleared so that a later close, such as the destructor's, finds nothing to do.
    m_file = nullptr;
    return result;
}

} // namespace zelmora
