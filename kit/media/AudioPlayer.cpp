/*
 * Makes players for sound files that can be read and are not empty, and logs each play() in one
 * process-wide list. The players share that list, and its mutex guards every access.
 */
#include "kit/media/AudioPlayer.h"

#include "kit/foundation/FileManager.h"

#include <mutex>

namespace kit::media {

namespace {

struct PlayedLog {
    std::mutex mutex;
    std::vector<std::filesystem::path> files;
};

PlayedLog& playedLog()
{
    // Allocated once and never destroyed, so a play() late in the process's exit still finds a
    // valid log.
    static auto* log = new PlayedLog;
    return *log;
}

} // namespace

Result<std::shared_ptr<AudioPlayer>> AudioPlayer::createWithContentsOfFile(const std::filesystem::path& path)
{
    auto bytes = FileManager::readFile(path);
    if (bytes.isError())
        return std::move(bytes.error());
    if (bytes.value().empty())
        return makeError("empty sound file " + path.string());
    return std::make_shared<AudioPlayer>(Private {}, path);
}

bool AudioPlayer::play()
{
    auto& log = playedLog();
    std::lock_guard lock(log.mutex);
    log.files.push_back(m_path);
    return true;
}

std::vector<std::filesystem::path> AudioPlayer::playedFiles()
{
    auto& log = playedLog();
    std::lock_guard lock(log.mutex);
    // Returns a copy, made while the lock is held.
    return log.files;
}

void AudioPlayer::reset()
{
    auto& log = playedLog();
    std::lock_guard lock(log.mutex);
    log.files.clear();
}

} // namespace kit::media
