/*
 * Checks where local files are stored and how the greeting histories thin out a list of user ids.
 * The path tests switch the signed-in member and compare the folder that follows. The history
 * tests fix the clock with setNow, since entries are judged by their age in days, then seed the
 * archive by hand or through the save calls, filter a list, and in places read the archive back,
 * because filtering can also rewrite it. Sign-in comes first there, as the archive lies in the
 * member's folder.
 */
#include "tests/Common/ShareDataFixture.h"

#include "Common/ZelmoraLocalData.h"
#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"

using namespace zelmora;
using zelmora::testing::ShareDataFixture;

namespace {

// Consecutive ids as text: ids(1000, 3) gives 1000, 1001 and 1002.
std::vector<std::string> ids(int first, int count)
{
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
        result.push_back(std::to_string(first + i));
    return result;
}

kit::Value parseLocal(const char* json)
{
    return kit::parseJson(json).value();
}

} // namespace

using MemberPaths = ShareDataFixture;

TEST_F(MemberPaths, memberPathsFollowTheSignedInMemberAndUseZeroForNobody)
{
    auto documents = kit::Paths::documents();
    EXPECT_EQ(ZelmoraLocalData::getCurrentUserStoreageDirectory(), documents / "0");
    EXPECT_EQ(ZelmoraLocalData::userConfigArchivePath(), documents / "0" / "config.dat");

    signIn(1234);
    EXPECT_EQ(ZelmoraLocalData::userConfigArchivePath(), documents / "1234" / "config.dat");
    EXPECT_EQ(ZelmoraLocalData::matchSettingPath(), documents / "1234" / "fateSet.dat");
    EXPECT_EQ(ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech"), documents / "1234" / "Speech");
    EXPECT_TRUE(kit::FileManager::isDirectory(documents / "1234" / "Speech"));

    signIn(99);
    EXPECT_EQ(ZelmoraLocalData::getCurrentUserStoreagePath("chat.sqlite"), documents / "99" / "chat.sqlite");
    EXPECT_TRUE(kit::FileManager::isDirectory(documents / "99"));
    EXPECT_FALSE(kit::FileManager::fileExists(documents / "99" / "chat.sqlite")); // Only the folder is made.

    shareData().setCurUserInfo(nullptr); // Signed out.
    EXPECT_EQ(ZelmoraLocalData::matchSettingPath(), documents / "0" / "fateSet.dat");
}

TEST_F(MemberPaths, deviceWidePathsAndFolders)
{
    auto documents = kit::Paths::documents();
    EXPECT_EQ(ZelmoraLocalData::loginArchivePath(), documents / "zmlogin.dat");
    EXPECT_EQ(ZelmoraLocalData::mailTemplateArchivePath(), documents / "zmmailTemplate.dat");
    EXPECT_EQ(ZelmoraLocalData::transactionArchivePath(), documents / "zmtransation.dat");
    EXPECT_EQ(ZelmoraLocalData::documentDirectoryPathWithName("Emoticon"), documents / "Emoticon");
    EXPECT_TRUE(kit::FileManager::isDirectory(documents / "Emoticon"));
    EXPECT_EQ(ZelmoraLocalData::cacheDirectoryPathWithName("ImageCache"), kit::Paths::caches() / "ImageCache");
    EXPECT_TRUE(kit::FileManager::isDirectory(kit::Paths::caches() / "ImageCache"));

    // A plain file now holds the name, so no folder can be made there and the call answers false;
    // the nested path after it needs three levels made at once.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(documents / "taken", "a file").isError());
    EXPECT_FALSE(ZelmoraLocalData::createPathIfNecessary(documents / "taken"));
    EXPECT_TRUE(ZelmoraLocalData::createPathIfNecessary(documents / "a" / "b" / "c"));
}

TEST(SafeFilePath, refusesNamesThatLeaveTheirFolder)
{
    const std::filesystem::path folder = "/data/Documents/12/Speech";
    struct Case {
        // A std::string and not a char pointer, so that the last case can hold a NUL byte: given
        // its length of 3, it keeps the b instead of ending after the a.
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        { "1394508123456789.amr", true },
        { "12_34.jpg", true },
        { "pack-7", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../config.dat", false },
        { "a/b", false },
        { "/etc/passwd", false },
        { "a\\b", false },
        { "x..y", false },
        { std::string("a\0b", 3), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = ZelmoraLocalData::safeFilePath(folder, c.name);
        EXPECT_EQ(path.has_value(), c.accepted);
        if (path) {
            // An accepted name must add exactly one component; comparing the parent catches a
            // result that landed deeper or elsewhere.
            EXPECT_EQ(path->parent_path(), folder);
        }
    }
}

using GreetingHistories = ShareDataFixture;

TEST_F(GreetingHistories, groupFilterWindowCapAndRewrite)
{
    signIn(1234);
    auto file = ZelmoraLocalData::getCurrentUserStoreagePath("mailsGroupSent.dat");
    setNow(2026, 3, 14);

    // No history file: the first 50 in their order, repeats kept.
    auto sixty = ids(1000, 60);
    EXPECT_EQ(ZelmoraLocalData::filterUsers(sixty, "1234"), ids(1000, 50));
    EXPECT_FALSE(kit::FileManager::fileExists(file));

    // The archive nests history key, then day, then the ids greeted that day. One key under 1234
    // is no date, and 77 is a second history that must stay out of the answers for 1234.
    ASSERT_FALSE(kit::Archive::write(file, parseLocal(R"({"zmMSUL":{
        "1234":{"2026-03-11":["1001","1003"],"2026-03-06":["1005","1006"],"2026-03-13":["1007"],"garbled":["1008"]},
        "77":{"2026-03-14":["1010"]}}})"))
                     .isError());

    // Another history key has no entry: the first 50 again, and the file is left alone.
    auto before = kit::FileManager::readFile(file).value();
    EXPECT_EQ(ZelmoraLocalData::filterUsers(sixty, "55"), ids(1000, 50));
    EXPECT_EQ(kit::FileManager::readFile(file).value(), before);

    // 3 and 1 days ago filter out; 8 days ago does not, and that day leaves the file.
    std::vector<std::string> asked { "1008", "1006", "1001", "1005", "1007", "1003", "1010", "1006", "1002" };
    // 1001, 1003 and 1007 drop out as recently greeted. 1008 stays because its day is no date,
    // 1010 because it belongs to history 77, and the second 1006 goes as a repeat, which filtering
    // against a history removes although the path without one keeps it.
    EXPECT_EQ(ZelmoraLocalData::filterUsers(asked, "1234"),
        (std::vector<std::string> { "1008", "1006", "1005", "1010", "1002" }));
    auto rewritten = kit::Archive::read(file).value();
    // The day that is no date has left the file along with the old one, and only the history asked
    // for is changed.
    EXPECT_EQ(rewritten["zmMSUL"]["1234"], parseLocal(R"({"2026-03-11":["1001","1003"],"2026-03-13":["1007"]})"));
    EXPECT_EQ(rewritten["zmMSUL"]["77"], parseLocal(R"({"2026-03-14":["1010"]})"));

    // With a history the cap still holds, after the greeted ids are taken out.
    auto many = ids(1000, 70);
    auto filtered = ZelmoraLocalData::filterUsers(many, "1234");
    ASSERT_EQ(filtered.size(), 50u);
    EXPECT_EQ(filtered.front(), "1000");
    EXPECT_EQ(filtered[1], "1002");
    // 1000 to 1052 are 53 ids; without 1001, 1003 and 1007 exactly 50 are left, so 1052 is the
    // last one in.
    EXPECT_EQ(filtered.back(), "1052");
}

TEST_F(GreetingHistories, starFaceKeepsTwoDaysAndHasNoCap)
{
    signIn(1234);
    auto file = ZelmoraLocalData::getCurrentUserStoreagePath("faceGroupSend.dat");
    setNow(2026, 3, 14);
    ASSERT_FALSE(kit::Archive::write(file, parseLocal(R"({"zmMSUL":{"1234":{
        "2026-03-11":["1001"],"2026-03-13":["1002"],"2026-03-06":["1003"]}}})"))
                     .isError());

    auto sixty = ids(1000, 60);
    auto filtered = ZelmoraLocalData::starFacefilterUsers(sixty, "1234");
    EXPECT_EQ(filtered.size(), 59u); // Only yesterday's 1002 is within two days.
    EXPECT_EQ(std::count(filtered.begin(), filtered.end(), "1002"), 0);
    EXPECT_EQ(std::count(filtered.begin(), filtered.end(), "1001"), 1);
    // A day three days back is still kept by the other filter, yet here it is removed from the
    // file.
    EXPECT_EQ(kit::Archive::read(file).value()["zmMSUL"]["1234"], parseLocal(R"({"2026-03-13":["1002"]})"));
}

TEST_F(GreetingHistories, savedIdsAreFilteredUntilTheirDayLeavesTheWindow)
{
    signIn(1234);
    setNow(2026, 3, 14, 9);
    ZelmoraLocalData::saveSentUsers({ "1", "2" }, "1234");
    ZelmoraLocalData::saveSentUsers({ "2", "3" }, "1234");
    ZelmoraLocalData::starFacesaveSentUsers({ "9" }, "1234");
    auto file = ZelmoraLocalData::getCurrentUserStoreagePath("mailsGroupSent.dat");
    // Both saves fall on the same day and merge into one list, where the repeated 2 appears once.
    EXPECT_EQ(kit::Archive::read(file).value()["zmMSUL"]["1234"], parseLocal(R"({"2026-03-14":["1","2","3"]})"));

    std::vector<std::string> asked { "3", "4", "1", "9" };
    EXPECT_EQ(ZelmoraLocalData::filterUsers(asked, "1234"), (std::vector<std::string> { "4", "9" }));
    // The two kinds of greeting keep separate histories: 9 was saved only for star faces, so it
    // passes the first filter and is stopped by this one, while 3 and 1 pass here.
    EXPECT_EQ(ZelmoraLocalData::starFacefilterUsers(asked, "1234"), (std::vector<std::string> { "3", "4", "1" }));

    setNow(2026, 3, 21, 9); // Seven days and nine hours after that day began.
    EXPECT_EQ(ZelmoraLocalData::filterUsers(asked, "1234"), asked);
}

TEST_F(GreetingHistories, anUndecodableFileBehavesLikeAnEmptyHistory)
{
    signIn(1234);
    auto file = ZelmoraLocalData::getCurrentUserStoreagePath("mailsGroupSent.dat");
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, "not an archive").isError());
    EXPECT_EQ(ZelmoraLocalData::filterUsers({ "1", "2" }, "1234"), (std::vector<std::string> { "1", "2" }));
    ZelmoraLocalData::saveSentUsers({ "1" }, "1234");
    // That 1 is filtered now shows that the save replaced the broken file with a readable history.
    EXPECT_EQ(ZelmoraLocalData::filterUsers({ "1", "2" }, "1234"), (std::vector<std::string> { "2" }));
}
