#pragma once

// A file being downloaded: its bytes go to a temporary file beside the destination as they
// arrive, so that no reply has to fit in memory, and the destination appears only whole (flushed,
// then renamed over it). A download dropped before commit() takes its temporary file with it and
// leaves the destination, if there was one, as it was.

#include "kit/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace zelmora {

class DownloadFile {
    struct Private {
        explicit Private() = default;
    };

public:
    // Creates the destination's folder when it is missing.
    static kit::Result<std::unique_ptr<DownloadFile>> create(std::filesystem::path destination);

    DownloadFile(Private, std::filesystem::path destination, std::filesystem::path temporary, int fd);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    kit::Status append(std::string_view bytes);
    kit::Status commit();

    const std::filesystem::path& destination() const { return m_destination; }
    std::uint64_t size() const { return m_size; }

private:
    void discard();

    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    int m_fd;
    std::uint64_t m_size = 0;
};

} // namespace zelmora
