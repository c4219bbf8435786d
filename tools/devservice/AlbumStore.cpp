/*
 * Keeps albums as plain files, with the large picture deciding whether a photo exists: listing
 * looks only for it, add() writes it last and remove() deletes it first. Listing, adding and
 * removing take one lock shared by all stores, and the private helpers listLocked(), isPending()
 * and takePid() rely on their caller holding it.
 */
#include "tools/devservice/AlbumStore.h"

#include "tools/devservice/AlbumPictures.h"

#include <algorithm>
#include <fstream>

namespace devservice {

std::mutex AlbumStore::s_mutex;

namespace {

constexpr std::string_view LARGE_SUFFIX = "d.jpg";

// Allowing digits alone also keeps separators and dots out of the file names built from an id that
// a caller hands in.
bool isPid(const std::string& text)
{
    return !text.empty() && text.size() <= 19 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

} // namespace

// An album emptied by remove() still counts, because only the files are deleted and the folder
// stays.
bool AlbumStore::hasAlbum(std::int64_t uid) const
{
    std::error_code error;
    return std::filesystem::is_directory(folder(uid), error);
}

std::vector<AlbumStore::Entry> AlbumStore::list(std::int64_t uid, std::int64_t now) const
{
    std::lock_guard lock(s_mutex);
    return listLocked(uid, now);
}

bool AlbumStore::isPending(std::int64_t uid, const std::string& pid, std::int64_t now) const
{
    // A missing or unreadable mark means checked. The mark is not deleted when its time is up: one
    // holding 1000 is pending up to 1599 and checked from 1600.
    std::ifstream mark(folder(uid) / (pid + ".pending"));
    std::int64_t uploaded = 0;
    return mark && (mark >> uploaded) && now - uploaded < CHECK_SECONDS;
}

std::vector<AlbumStore::Entry> AlbumStore::listLocked(std::int64_t uid, std::int64_t now) const
{
    std::vector<Entry> entries;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder(uid), error)) {
        auto name = file.path().filename().string();
        if (name.size() <= LARGE_SUFFIX.size() || !name.ends_with(LARGE_SUFFIX))
            continue;
        auto pid = name.substr(0, name.size() - LARGE_SUFFIX.size());
        if (isPid(pid))
            entries.push_back({ pid, isPending(uid, pid, now) });
    }
    // Shorter ids first, then by text, which gives numeric order without parsing: "99" comes
    // before "100".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.pid.size() != b.pid.size() ? a.pid.size() < b.pid.size() : a.pid < b.pid;
    });
    return entries;
}

std::optional<std::string> AlbumStore::add(std::int64_t uid, const DemoImages::Raster& picture, bool pending, std::int64_t now)
{
    std::lock_guard lock(s_mutex);
    // Counting under the same lock as the writing keeps two uploads from both taking the last
    // place.
    auto entries = listLocked(uid, now);
    if (entries.size() >= MAX_PHOTOS)
        return std::nullopt;
    const auto pid = std::to_string(takePid(now));
    std::error_code error;
    std::filesystem::create_directories(folder(uid), error);
    const auto large = DemoImages::encodeJpeg(AlbumPictures::fitted(picture, AlbumPictures::LARGE_WIDTH, AlbumPictures::LARGE_HEIGHT));
    const auto thumbnail = DemoImages::encodeJpeg(
        AlbumPictures::filled(picture, AlbumPictures::THUMBNAIL_WIDTH, AlbumPictures::THUMBNAIL_HEIGHT));
    bool written = writeFile(folder(uid) / (pid + "t.jpg"), thumbnail) && writeFile(folder(uid) / listedName(pid), large)
        && (!pending || writeFile(folder(uid) / (pid + ".pending"), std::to_string(now)))
        && writeFile(folder(uid) / (pid + std::string(LARGE_SUFFIX)), large); // Last: it makes the photo listed.
    if (!written)
        return std::nullopt;
    return pid;
}

std::int64_t AlbumStore::takePid(std::int64_t now)
{
    std::int64_t last = 0;
    const auto file = m_albums / "last-pid";
    std::ifstream(file) >> last;
    // Two uploads at second 1000 get 100000 and 100001; if the clock is set back, ids go on from
    // the last one. A missing file leaves `last` at 0.
    const auto pid = std::max(now * 100, last + 1);
    std::filesystem::create_directories(m_albums);
    std::ofstream(file, std::ios::trunc) << pid;
    return pid;
}

bool AlbumStore::remove(std::int64_t uid, const std::string& pid)
{
    std::lock_guard lock(s_mutex);
    if (!isPid(pid))
        return false;
    std::error_code error;
    // Once the large file is gone the photo is unlisted, so errors on the remaining files are
    // ignored; the mark need not exist at all.
    if (!std::filesystem::remove(folder(uid) / (pid + std::string(LARGE_SUFFIX)), error))
        return false;
    for (const auto& name : { pid + "t.jpg", listedName(pid), pid + ".pending" })
        std::filesystem::remove(folder(uid) / name, error);
    return true;
}

} // namespace devservice
