#pragma once

// Every path of what the client keeps on the device, and the two group-greeting histories that
// stop the same member from being greeted twice within a few days.
//
//   Documents/                      device-wide archives (zmlogin.dat, zmmailTemplate.dat, ...),
//                                   Zip/ (downloaded emoticon packs) and Emoticon/ (unpacked packs)
//   Documents/<uid>/                the signed-in member's files (config.dat, fateSet.dat, the
//                                   histories, search conditions, chat.sqlite, ...) and Image/,
//                                   Speech/, Video/ for chat photos, voice clips and videos
//   <caches>/ImageCache/            cached avatars, photos and splash images
//
// <uid> is the signed-in member's id at the moment of each call, so the member paths follow a
// change of member, and point into Documents/0 while nobody is signed in. Folders are created on
// demand; a folder that cannot be created is only reported by createPathIfNecessary (the path is
// returned anyway and the later read or write fails).
//
// A group-greeting history file is an archive whose root, under "zmMSUL", maps a history key (the
// signed-in member's uid) to a dictionary from day "yyyy-MM-dd" (process time zone) to the member
// ids greeted that day.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class ZelmoraLocalData {
public:
    using Path = std::filesystem::path;

    static bool createPathIfNecessary(const Path& path);
    static Path documentDirectoryPathWithName(std::string_view name);
    static Path cacheDirectoryPathWithName(std::string_view name);
    static Path getCurrentUserStoreagePath(std::string_view fileName);
    static Path getCurrentUserStoreageDirectory();
    static Path getCurrentUserStoreageSubDirectory(std::string_view name);

    static Path loginArchivePath();
    static Path mailTemplateArchivePath();
    static Path searchArchivePath();
    static Path chooseConditionArchivePath();
    static Path configArchivePath();
    static Path transactionArchivePath();
    static Path userConfigArchivePath();
    static Path matchSettingPath();

    // The file `fileName` inside `folder`, for names made from ids that come from the service or
    // another member (chat message ids, pack ids, clip ids). Nothing for a name that could leave the
    // folder or is no file name: empty, ".", "..", or holding "/", "\", ".." or a NUL. Callers treat
    // nothing as a failed download or store.
    static std::optional<Path> safeFilePath(const Path& folder, std::string_view fileName);

    // The ids (in their order, at most 50) not greeted within 7 days under `historyKey`; days older
    // than that are dropped from the history file.
    static std::vector<std::string> filterUsers(const std::vector<std::string>& uids, std::string_view historyKey);
    // The same for star-face greetings: a 2-day window and no limit.
    static std::vector<std::string> starFacefilterUsers(const std::vector<std::string>& uids, std::string_view historyKey);
    // Records the ids as greeted today.
    static void saveSentUsers(const std::vector<std::string>& uids, std::string_view historyKey);
    static void starFacesaveSentUsers(const std::vector<std::string>& uids, std::string_view historyKey);
};

} // namespace zelmora
