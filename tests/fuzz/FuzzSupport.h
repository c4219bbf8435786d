#pragma once

// What the harnesses share: the input as a view, a private storage root made once per process,
// and a check that stops the run loudly, so that a broken promise counts as a crash.

#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

// In memory where the machine has such a folder: every stored file is written atomically, and the
// flush to disk of each write would otherwise bound a harness to a few inputs a second.
inline std::filesystem::path scratchFolder()
{
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Quiet logs and a storage root of this process's own, removed at exit.
inline const std::filesystem::path& storageRoot()
{
    static const std::filesystem::path root = [] {
        kit::log::setLevel(kit::log::Level::Error);
        auto path = scratchFolder() / ("zelmora-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        kit::Paths::setRoot(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(kit::Paths::root(), ignored);
        });
        return path;
    }();
    return root;
}

inline void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
