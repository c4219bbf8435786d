#pragma once

// Members' photo albums, as files under the files folder's "album/<uid>/": every photo is kept in
// three sizes named by a letter before the extension, the way the client derives them from the
// listed address: "<pid>m_iphone.jpg" (listed), "<pid>d.jpg" (large) and "<pid>t.jpg" (thumbnail).
// A photo still awaiting the service's check has a "<pid>.pending" mark beside it, holding its upload
// time; the check passes CHECK_SECONDS after the upload. Photo ids are
// decimal numbers that grow with every upload in all albums ("last-pid" keeps the last one), so an
// address never names two different pictures.

#include "tools/devservice/DemoImages.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

class AlbumStore {
public:
    static constexpr std::size_t MAX_PHOTOS = 8;
    static constexpr std::int64_t CHECK_SECONDS = 600;

    struct Entry {
        std::string pid;
        bool pending = false;
    };

    explicit AlbumStore(std::filesystem::path filesDirectory)
        : m_albums(std::move(filesDirectory) / "album")
    {
    }

    static std::string listedName(const std::string& pid) { return pid + "m_iphone.jpg"; }
    static std::string folderOf(std::int64_t uid) { return "album/" + std::to_string(uid); }

    bool hasAlbum(std::int64_t uid) const;
    // Oldest first, with the check states at `now`.
    std::vector<Entry> list(std::int64_t uid, std::int64_t now) const;
    // The new photo's id; nothing when the album is full or the files cannot be written.
    std::optional<std::string> add(std::int64_t uid, const DemoImages::Raster& picture, bool pending, std::int64_t now);
    // False for an unknown id.
    bool remove(std::int64_t uid, const std::string& pid);

private:
    std::filesystem::path folder(std::int64_t uid) const { return m_albums / std::to_string(uid); }
    std::vector<Entry> listLocked(std::int64_t uid, std::int64_t now) const;
    std::int64_t takePid(std::int64_t now);
    bool isPending(std::int64_t uid, const std::string& pid, std::int64_t now) const;

    std::filesystem::path m_albums;
    // Request threads of every host share the files.
    static std::mutex s_mutex;
};

} // namespace devservice
