/*
 * Checks how emoticon packs are chosen, recorded and unpacked. The EmoticonPackList tests build an
 * installed and a newest list with pack(), then compare packsToDownload() and installedList() with
 * what is expected, before and after packDidInstall() reports an archive as unpacked. The
 * EmoticonPackArchive tests write a zip under the fixture's root, unpack it into
 * Documents/Emoticon and compare the resulting tree and file contents. The two classes are tested
 * apart: no test here hands a chosen pack on to the unpacker.
 */
#include "App/EmoticonPackArchive.h"
#include "App/EmoticonPackList.h"
#include "tests/App/ZipMaker.h"

#include "kit/foundation/FileManager.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmora::testing {
namespace {

namespace fs = std::filesystem;

// The URL is built from the id alone, so pack("3", "1") and pack("3", "2") differ in nothing but
// "empackver"; whole-entry comparisons below therefore turn on the version.
kit::Value pack(const std::string& id, const std::string& version)
{
    return { { "empackId", id }, { "empackver", version }, { "empackDownloadUrl", "http://files/" + id + ".zip" } };
}

// Keeps order and duplicates, so comparing the result also catches a pack that is chosen twice or
// out of turn.
std::vector<std::string> ids(const std::vector<EmoticonPackList::Pack>& packs)
{
    std::vector<std::string> list;
    for (const auto& p : packs)
        list.push_back(p.id);
    return list;
}

TEST(EmoticonPackList, choosesPacksByInstalledVersion)
{
    struct Case {
        const char* name;
        kit::Value installed;
        kit::Value newest;
        std::vector<std::string> fetched;
    };
    // A null installed list and a filled one lead to different choices: with null, packs 1 and 2
    // are both fetched; with 3 installed at version 1, the newest 3 at version 2 is fetched but
    // the unknown 4 is not. In the "installed twice" row both old versions, 1 and 0, differ from
    // 2, yet 5 may appear only once.
    const Case cases[] = {
        { "nothing installed: every pack", kit::Value(), kit::Value::array({ pack("1", "1"), pack("2", "1") }), { "1", "2" } },
        { "changed version only, new id left out", kit::Value::array({ pack("3", "1") }),
            kit::Value::array({ pack("3", "2"), pack("4", "1") }), { "3" } },
        { "unchanged", kit::Value::array({ pack("3", "2") }), kit::Value::array({ pack("3", "2") }), {} },
        { "an empty id never matches", kit::Value::array({ pack("", "1") }), kit::Value::array({ pack("", "2") }), {} },
        { "installed twice, fetched once", kit::Value::array({ pack("5", "1"), pack("5", "0") }),
            kit::Value::array({ pack("5", "2") }), { "5" } },
        { "entries that are no dictionaries are passed over", kit::Value::array({ pack("6", "1") }),
            kit::Value::array({ "junk", pack("6", "2") }), { "6" } },
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message, since every row fails on the same line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(EmoticonPackList(c.installed, c.newest).packsToDownload()), c.fetched);
    }
}

TEST(EmoticonPackList, recordsAPackAsNewOnlyOnceItsArchiveWasUnpacked)
{
    // With no installed list both packs are chosen, so both count as waiting until
    // packDidInstall() names them.
    EmoticonPackList firstStart(kit::Value(), kit::Value::array({ pack("1", "1"), pack("2", "1") }));
    firstStart.packDidInstall("1");
    // Pack 2 is still on its way: recorded without a version, so that a start that comes before
    // its archive fetches it again.
    kit::Value unfetched = pack("2", "1");
    // The blank version is what brings the pack back: at the next start "" differs from the listed
    // "1", while pack 1 matches and is left alone.
    unfetched["empackver"] = "";
    EXPECT_EQ(firstStart.installedList(), kit::Value::array({ pack("1", "1"), unfetched }));
    // Plays the next start by handing the recorded list back as the installed one, against the
    // same newest list.
    EXPECT_EQ(ids(EmoticonPackList(firstStart.installedList(), kit::Value::array({ pack("1", "1"), pack("2", "1") }))
                      .packsToDownload()),
        std::vector<std::string> { "2" });
    firstStart.packDidInstall("2");
    EXPECT_EQ(firstStart.installedList(), kit::Value::array({ pack("1", "1"), pack("2", "1") }));

    // A pack that was installed keeps its old entry until the new archive is in; the pack the rule
    // did not fetch is recorded as the service lists it.
    EmoticonPackList update(kit::Value::array({ pack("3", "1") }), kit::Value::array({ pack("3", "2"), pack("4", "1") }));
    // Read before any archive is reported: 3 still shows version 1, while 4, which waits for
    // nothing, already stands in the list.
    EXPECT_EQ(update.installedList(), kit::Value::array({ pack("3", "1"), pack("4", "1") }));
    update.packDidInstall("3");
    EXPECT_EQ(update.installedList(), kit::Value::array({ pack("3", "2"), pack("4", "1") }));

    // An entry that is no dictionary is recorded as it came, even beside a waiting pack without id.
    EmoticonPackList odd(kit::Value(), kit::Value::array({ "junk", pack("", "1") }));
    // An empty id matches no installed entry, but here nothing is installed, so the pack is chosen
    // all the same and its version is blanked while it waits.
    kit::Value unnamed = pack("", "1");
    unnamed["empackver"] = "";
    EXPECT_EQ(odd.installedList(), kit::Value::array({ "junk", unnamed }));
}

// The list is rebuilt after every archive; a 2,000-pack list whose archives all failed once froze
// the main thread for minutes, each rebuild searching the installed list for every waiting pack (its
// time is measured by bench/emoticon_list_bench). Here: a long list records what it should.
TEST(EmoticonPackList, aLongListRecordsEachPackAsItsArchiveArrives)
{
    constexpr int kPacks = 2000;
    kit::Value installed = kit::Value::array();
    kit::Value newest = kit::Value::array();
    // Each id goes from version 1 to version 2, so all 2,000 packs are chosen and wait.
    for (int i = 0; i < kPacks; ++i) {
        installed.push_back(pack(std::to_string(i), "1"));
        newest.push_back(pack(std::to_string(i), "2"));
    }
    EmoticonPackList list(std::move(installed), std::move(newest));
    kit::Value recorded;
    // Rebuilds the list after each arrival, as happens in use. Only ids 0 to 4 arrive, which puts
    // the border between new and old entries at indexes 4 and 5.
    for (int i = 0; i < 5; ++i) {
        list.packDidInstall(std::to_string(i));
        recorded = list.installedList();
    }

    // The choice does not shrink as packs arrive: after five installs it still counts 2,000.
    EXPECT_EQ(list.packsToDownload().size(), std::size_t(kPacks));
    ASSERT_EQ(recorded.size(), std::size_t(kPacks));
    EXPECT_EQ(recorded[4], pack("4", "2"));
    EXPECT_EQ(recorded[5], pack("5", "1")) << "still waiting: its installed entry stays";
}

// Googletest builds a new fixture for each test, so none sees another's files. The zip lies beside
// Documents, not in the target folder, and so never shows up in unpackedFiles().
class EmoticonPackArchiveTest : public ::testing::Test {
protected:
    fs::path zipPath() const { return platform.root / "pack.zip"; }
    fs::path folder() const { return platform.root / "Documents" / "Emoticon"; }

    std::set<std::string> unpackedFiles() const
    {
        // Names are relative to the folder and directories end in "/", so a directory cannot pass
        // for a file of the same name. The set makes the order of the listing irrelevant.
        std::set<std::string> names;
        for (const auto& item : kit::FileManager::listRecursively(folder()))
            names.insert(fs::relative(item, folder()).string() + (fs::is_directory(item) ? "/" : ""));
        return names;
    }

    kit::testing::PlatformReset platform;
};

TEST_F(EmoticonPackArchiveTest, unpacksEveryFileInsideTheFolderAndSkipsEntriesThatWouldLeaveIt)
{
    // An older file under a name the archive also holds shows that unpacking replaces it.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(folder() / "smile.png", "old").isError());
    std::string outside = (platform.root / "outside.txt").string();
    ASSERT_TRUE(writeZip(zipPath(),
        {
            { "smile.png", "new smile" },
            { "faces/", "" },
            { "faces/laugh.png", "laugh" },
            { "./faces//wink.png", "wink" },
            { outside, "absolute" },
            { "../outside.txt", "dot-dot" },
            { "faces/../../outside.txt", "dot-dot inside" },
            { "faces\\..\\..\\outside.txt", "dot-dot with the other separator" },
            { "C:outside.txt", "drive" },
            { "link.png", outside, true },
            { "faces/passwd", "/etc/passwd", true },
        }));

    auto written = EmoticonPackArchive::unpack(zipPath(), folder());

    ASSERT_FALSE(written.isError());
    // Counts smile.png, faces/laugh.png and faces/wink.png; the directory entry "faces/" is not
    // counted.
    EXPECT_EQ(written.value(), 3u);
    // Comparing the whole tree also catches a refused entry that was written inside the folder
    // under an altered name. "./faces//wink.png" must come out as faces/wink.png.
    EXPECT_EQ(unpackedFiles(), (std::set<std::string> { "faces/", "faces/laugh.png", "faces/wink.png", "smile.png" }));
    EXPECT_EQ(kit::FileManager::readFile(folder() / "smile.png").valueOr(""), "new smile");
    EXPECT_EQ(kit::FileManager::readFile(folder() / "faces" / "laugh.png").valueOr(""), "laugh");
    // Two places are checked because the entries aim at different ones: the absolute path names
    // the root's outside.txt, while "../outside.txt" and "faces/../../outside.txt" both lead from
    // Documents/Emoticon to Documents/outside.txt.
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(platform.root / "Documents" / "outside.txt"));
}

TEST_F(EmoticonPackArchiveTest, anArchiveThatDoesNotOpenIsAnErrorAndWritesNothing)
{
    // The first call gets a file that exists but is no zip, the second a path where no file
    // exists.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(zipPath(), "<html>not a zip</html>").isError());
    EXPECT_TRUE(EmoticonPackArchive::unpack(zipPath(), folder()).isError());
    EXPECT_TRUE(EmoticonPackArchive::unpack(platform.root / "missing.zip", folder()).isError());
    EXPECT_TRUE(unpackedFiles().empty());
}

TEST_F(EmoticonPackArchiveTest, aPackThatInflatesPastALimitIsRefusedWholeAndTheOldFilesStay)
{
    // A 3 MB pack once held an entry of 3 GiB, inflated into memory at once; the entry here passes
    // the per-entry limit by one byte and is inflated only as far as the limit.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(folder() / "smile.png", "old").isError());
    const EmoticonPackLimits defaults;
    // smile.png comes before the oversized entry on purpose: an unpacker writing straight into the
    // folder would have replaced the old file by the time it reached bomb.gif.
    ASSERT_TRUE(writeZip(zipPath(),
        { { "smile.png", "new" }, { "bomb.gif", std::string(defaults.entryBytes + 1, '\0') }, { "wink.png", "w" } }));
    // 64u << 10 is 65,536 bytes. The run of zeros compresses well, so the archive's own size gives
    // no hint of what it holds.
    EXPECT_LT(fs::file_size(zipPath()), 64u << 10);

    auto unpacked = EmoticonPackArchive::unpack(zipPath(), folder());

    ASSERT_TRUE(unpacked.isError());
    EXPECT_NE(unpacked.error().message.find("bomb.gif"), std::string::npos);
    EXPECT_EQ(unpackedFiles(), (std::set<std::string> { "smile.png" }));
    EXPECT_EQ(kit::FileManager::readFile(folder() / "smile.png").valueOr(""), "old");
    // The two items are the Emoticon folder and smile.png in it. Listing the parent also finds
    // anything left next to the folder.
    EXPECT_EQ(kit::FileManager::listRecursively(folder().parent_path()).size(), 2u); // No staging left.
}

TEST_F(EmoticonPackArchiveTest, limitsCountWhatEntriesReallyHold)
{
    struct Case {
        std::vector<std::size_t> sizes;
        bool accepted;
    };
    // With 120 bytes per entry and 350 per pack, three entries of 100 make 300 and pass, while a
    // fourth makes 400 and fails although each entry is within its own limit. Eight empty entries
    // add nothing to the sum.
    const Case cases[] = {
        { { 100, 100, 100 }, true },
        { { 100, 100, 100, 100 }, false }, // The pack's sum passes 350.
        { { 120 }, true },                 // An entry at its limit.
        { { 121 }, false },
        { { 0, 0, 0, 0, 0, 0, 0, 0 }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizes.size());
        std::vector<ZipEntry> entries;
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            entries.push_back({ "f" + std::to_string(i), std::string(c.sizes[i], 'x') });
        ASSERT_TRUE(writeZip(zipPath(), entries));
        // Without this, the three files of the first row would still be there when the second row
        // expects none.
        fs::remove_all(folder());
        auto unpacked = EmoticonPackArchive::unpack(zipPath(), folder(), { .entryBytes = 120, .packBytes = 350 });
        EXPECT_EQ(!unpacked.isError(), c.accepted);
        // A refused pack must leave no file at all, not even those entries that fitted before the
        // limit was passed.
        EXPECT_EQ(unpackedFiles().size(), c.accepted ? c.sizes.size() : 0u);
    }
}

} // namespace
} // namespace zelmora::testing
