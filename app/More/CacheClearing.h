#pragma once

// Clearing the caches from the settings list: everything below the image caches ("ImageCache" in
// the caches folder) and below the folder "cache" in the documents folder is deleted, one item at a
// time with progress, on a thread of its own. The folders themselves stay. The member's voice clips
// (Documents/<uid>/Speech) are not a cache: the chat store still refers to them, so they stay too.
//
// The progress callback runs on the clearing's thread; the finish callback on the main run loop,
// after the clearing thread has let go of the progress callback, so whatever that callback holds is
// released off the main thread before the main loop hears of the end.

#include <filesystem>
#include <functional>
#include <vector>

namespace zelmora {

class CacheClearing {
public:
    // `handled` of `total` items dealt with, counting from 1.
    using Progress = std::function<void(int handled, int total)>;

    static std::vector<std::filesystem::path> cacheFolders();
    // Full paths of everything below `folder` (files and folders at any depth, each folder before its
    // contents); none for a missing folder.
    static std::vector<std::filesystem::path> getSubFilesFromDirectoryPath(const std::filesystem::path& folder);
    // Collects and deletes on the calling thread. An item that cannot be deleted (already gone with
    // its folder) is skipped; the progress still reaches total of total.
    static void dealWithClearCache(const Progress& progress);
    // Runs dealWithClearCache on the global queue, then `finished` on the main run loop, also when
    // there was nothing to delete.
    static void start(Progress progress, std::function<void()> finished);
};

} // namespace zelmora
