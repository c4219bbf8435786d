#include "kit/media/FontFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kit::media {

namespace {

// FreeType's stream over the open file; FT_Done_Face calls close(), which frees it.
struct FileStream {
    FT_StreamRec stream {};
    int descriptor = -1;
};

unsigned long readAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count == 0) // A seek: FreeType checks only that it lies within the file.
        return offset <= stream->size ? 0 : 1;
    auto* file = static_cast<FileStream*>(stream->descriptor.pointer);
    unsigned long done = 0;
    while (done < count) {
        auto read = ::pread(file->descriptor, buffer + done, count - done, off_t(offset + done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        done += static_cast<unsigned long>(read);
    }
    return done;
}

void closeFile(FT_Stream stream)
{
    auto* file = static_cast<FileStream*>(stream->descriptor.pointer);
    ::close(file->descriptor);
    delete file;
}

} // namespace

FT_Face FontFile::openFace(FT_Library library, const std::string& path, long index)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status { };
    if (descriptor < 0)
        return nullptr;
    if (::fstat(descriptor, &status) != 0 || status.st_size <= 0) {
        ::close(descriptor);
        return nullptr;
    }
    auto* file = new FileStream;
    file->descriptor = descriptor;
    file->stream.size = static_cast<unsigned long>(status.st_size);
    file->stream.descriptor.pointer = file;
    file->stream.read = readAt;
    file->stream.close = closeFile;
    FT_Open_Args arguments {};
    arguments.flags = FT_OPEN_STREAM;
    arguments.stream = &file->stream;
    FT_Face face = nullptr;
    // A face that fails to open has already been closed through the stream.
    if (FT_Open_Face(library, &arguments, index, &face) != 0)
        return nullptr;
    return face;
}

} // namespace kit::media
