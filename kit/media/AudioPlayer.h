#pragma once

// A player of one sound file (a short notice sound). Nothing is heard on this machine: each sound
// played is recorded, so tests can see which sounds the program asked for. A file that cannot be
// read makes no player.

#include "kit/foundation/Result.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace kit::media {

class AudioPlayer {
    struct Private {
        explicit Private() = default;
    };

public:
    static Result<std::shared_ptr<AudioPlayer>> createWithContentsOfFile(const std::filesystem::path& path);
    AudioPlayer(Private, std::filesystem::path path) : m_path(std::move(path)) { }

    // Nothing to load ahead on this machine.
    bool prepareToPlay() { return true; }
    bool play();
    const std::filesystem::path& path() const { return m_path; }

    // Every file played, in order (any thread).
    static std::vector<std::filesystem::path> playedFiles();
    static void reset();

private:
    std::filesystem::path m_path;
};

} // namespace kit::media
