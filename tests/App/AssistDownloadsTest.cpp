/*
 * Runs the assistant's splash and emoticon-pack downloads against a scripted server and a clock
 * the tests move. A test registers replies on `fake`, calls the assistant, and lets `run` deliver
 * what is due; replies marked `after` wait for `advance`. Results are read from the requests the
 * server saw, the files under the documents folder, and the "eminfo" entry of the user defaults.
 * That entry also steers the next fetch, because it is compared with the server's list, so a test
 * that seeds or removes it decides which archives are asked for.
 */
#include "App/AssistRequests.h"
#include "App/SplashInfo.h"
#include "tests/App/AssistTestSupport.h"
#include "tests/App/ZipMaker.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/UserDefaults.h"

#include <set>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

class AssistDownloadsTest : public AssistTest {
protected:
    AssistDownloadsTest() { makeAssistant(); }

    // The archive address depends on the id alone: versions 1 and 2 of pack 3 both come from
    // /files/3.zip, and `empackver` tells them apart. The stored list keeps the same dictionaries,
    // so tests compare it with this function's result directly.
    static kit::Value pack(const std::string& id, const std::string& version)
    {
        return { { "empackId", id }, { "empackver", version },
            { "empackDownloadUrl", "http://127.0.0.1:18080/files/" + id + ".zip" } };
    }

    void servePackList(const kit::Value& packs)
    {
        fake.respond("GET", "/photo/http_empack_list.php", kit::toJsonText({ { "retcode", 1 }, { "eminfo", packs } }));
    }

    // The reply holds the archive's bytes, so one scratch path serves for several archives made
    // before the first is fetched.
    FakeReply zip(const std::vector<ZipEntry>& entries)
    {
        return FakeReply::bytes(zipBytes(platform.root / "scratch.zip", entries), "application/zip");
    }

    static kit::Value installed() { return kit::UserDefaults::standard().objectForKey("eminfo"); }
    static std::filesystem::path emoticons() { return kit::Paths::documents() / "Emoticon"; }
};

TEST_F(AssistDownloadsTest, aSplashReplyIsStoredAndItsImagesPrefetchedOnce)
{
    kit::Value reply { { "retcode", 1 }, { "begin", "2026-01-01" }, { "duration", 3 },
        { "images", kit::Value::array({ "http://127.0.0.1:18080/img/s1.png", "http://127.0.0.1:18080/img/s2.png",
                        "http://127.0.0.1:18080/img/s3.png" }) } };
    fake.respond("GET", "/mobile/ios_qdhm.php", kit::toJsonText(reply));
    // The delay keeps the images on their way while the second reply is handled below.
    for (const char* path : { "/img/s1.png", "/img/s2.png", "/img/s3.png" })
        fake.respond("GET", path, FakeReply::bytes(pngBytes(), "image/png").after(1));
    assistant->getSplashInfoFromNet();
    run();

    EXPECT_EQ(SplashInfo::read(), reply);
    for (const char* path : { "/img/s1.png", "/img/s2.png", "/img/s3.png" })
        EXPECT_EQ(fake.requestsTo(path).size(), 1u) << path;
    assistant->getSplashInfoFromNetReturn(reply); // A second reply while they run starts none again.
    run();
    EXPECT_EQ(fake.requestCount(), 4u);

    advance(1);
    EXPECT_EQ(SplashInfo::cachedImages(reply).size(), 3u);
}

TEST_F(AssistDownloadsTest, aSplashReplyWithoutInformationDeletesTheFileAndAnErrorKeepsIt)
{
    signIn(5);
    // Replies to the same path are used in the order they were registered: the first is stored, -2
    // leaves that file alone, and 0 deletes it.
    fake.respond("GET", "/mobile/ios_qdhm.php", R"({"retcode":1,"images":[]})");
    fake.respond("GET", "/mobile/ios_qdhm.php", R"({"retcode":-2})");
    fake.respond("GET", "/mobile/ios_qdhm.php", R"({"retcode":0})");
    assistant->getSplashInfoFromNet();
    run();
    EXPECT_EQ(sent("/mobile/ios_qdhm.php")[0],
        "action=ios_qdhm&fun=list&ver=3.2.0&clientid=11&channelid=1&width=640&height=1136&animationid=0&lang=en"
        "&uid=5&token=t1");
    EXPECT_TRUE(kit::FileManager::fileExists(kit::Paths::documents() / "5" / "splash.dat"));
    assistant->getSplashInfoFromNet();
    run();
    EXPECT_TRUE(SplashInfo::read());
    assistant->getSplashInfoFromNet();
    run();
    EXPECT_FALSE(SplashInfo::read());
    EXPECT_FALSE(kit::FileManager::fileExists(SplashInfo::filePath()));
}

TEST_F(AssistDownloadsTest, atTheFirstStartEveryPackIsFetchedAndUnpackedAndNothingLeavesTheFolder)
{
    servePackList(kit::Value::array({ pack("1", "1"), pack("2", "1") }));
    // From the Emoticon folder, "../escaped.txt" would resolve to the documents folder itself.
    // That entry and the link are left out, while smile.png from the same archive is still
    // unpacked and the pack counts as installed.
    fake.respond("GET", "/files/1.zip", zip({ { "smile.png", "smile" }, { "../escaped.txt", "x" }, { "link.png", "/etc/passwd", true } }));
    auto second = zip({ { "faces/laugh.png", "laugh" } });
    // Pack 2 comes two seconds later, so the list can be looked at half finished.
    fake.respond("GET", "/files/2.zip", second.after(2));
    assistant->getEmPackList();
    run();

    EXPECT_EQ(kit::FileManager::readFile(emoticons() / "smile.png").valueOr(""), "smile");
    EXPECT_FALSE(kit::FileManager::fileExists(kit::Paths::documents() / "escaped.txt"));
    EXPECT_FALSE(kit::FileManager::fileExists(emoticons() / "link.png"));
    EXPECT_TRUE(kit::FileManager::fileExists(kit::Paths::documents() / "Zip" / "1.zip"));
    // A pack still on its way is listed with an empty version. That differs from the server's "1",
    // so a start after an interruption here would see a changed version and fetch it.
    kit::Value waiting = pack("2", "1");
    waiting["empackver"] = "";
    EXPECT_EQ(installed(), kit::Value::array({ pack("1", "1"), waiting }));

    advance(2);
    EXPECT_EQ(kit::FileManager::readFile(emoticons() / "faces" / "laugh.png").valueOr(""), "laugh");
    EXPECT_EQ(installed(), kit::Value::array({ pack("1", "1"), pack("2", "1") }));
}

// The list is recorded after each archive but written to the disk once, when the last archive of
// the list has ended: 200 writes, each flushed, held the main thread for seconds at a first start.
TEST_F(AssistDownloadsTest, theInstalledListIsSynchronizedOnceTheLastArchiveHasEnded)
{
    // Half the burst time ends before the defaults' own delayed write, so a list found on the disk
    // then must have been synchronized by the assistant.
    const double beforeTheBurst = kit::UserDefaults::kBurstSeconds / 2; // The defaults' own write waits.
    servePackList(kit::Value::array({ pack("1", "1"), pack("2", "1") }));
    fake.respond("GET", "/files/1.zip", zip({ { "smile.png", "smile" } }));
    fake.respond("GET", "/files/2.zip", zip({ { "laugh.png", "laugh" } }).after(beforeTheBurst));
    // Goes past the defaults object to its file. A missing file or key gives null, which is how
    // "not written yet" shows.
    auto stored = [] {
        return kit::Archive::read(kit::UserDefaults::storePath())
            .value_or(kit::Value::object())
            .value("eminfo", kit::Value());
    };
    assistant->getEmPackList();
    run();
    EXPECT_EQ(installed().size(), 2u);
    EXPECT_TRUE(stored().is_null()) << "written while the second archive was on its way";

    advance(beforeTheBurst);
    EXPECT_EQ(stored(), kit::Value::array({ pack("1", "1"), pack("2", "1") }));
}

// Unpacking flushed every file on the main thread, seconds of it at a first start: archives are
// unpacked on a queue of their own, still in the order they came, a later pack's file replacing an
// earlier one's, and recorded back on the main thread.
TEST_F(AssistDownloadsTest, archivesUnpackedOffTheMainThreadKeepTheOrderTheyCameIn)
{
    // With inline mode off the unpacking runs beside the main thread, so the list may still be
    // incomplete after the last `advance`.
    kit::DispatchQueue::setInlineMode(false);
    servePackList(kit::Value::array({ pack("1", "1"), pack("2", "1"), pack("3", "1") }));
    fake.respond("GET", "/files/1.zip", zip({ { "face.png", "one" } }).after(1));
    fake.respond("GET", "/files/2.zip", zip({ { "face.png", "two" } }).after(2));
    fake.respond("GET", "/files/3.zip", zip({ { "face.png", "three" }, { "wink.png", "wink" } }).after(3));
    assistant->getEmPackList();
    run();
    advance(1);
    advance(1);
    advance(1);
    // A version is filled in after unpacking, so once the three versions are there the files are
    // in place too.
    auto allRecorded = [] {
        return installed() == kit::Value::array({ pack("1", "1"), pack("2", "1"), pack("3", "1") });
    };
    ASSERT_TRUE(kit::RunLoop::main().runUntil(allRecorded, 30)) << installed();
    EXPECT_EQ(kit::FileManager::readFile(emoticons() / "face.png").valueOr(""), "three");
    EXPECT_EQ(kit::FileManager::readFile(emoticons() / "wink.png").valueOr(""), "wink");
}

TEST_F(AssistDownloadsTest, laterStartsFetchOnlyPacksWhoseVersionChanged)
{
    kit::UserDefaults::standard().setObject("eminfo", kit::Value::array({ pack("3", "1") }));
    // Pack 3 goes from version 1 to 2 and is fetched. Pack 4 is missing from a list that already
    // exists: it is recorded as version 1 without a download, unlike at a first start, when there
    // is no list.
    servePackList(kit::Value::array({ pack("3", "2"), pack("4", "1") }));
    fake.respond("GET", "/files/3.zip", zip({ { "wink.png", "wink v2" } }));
    assistant->getEmPackList();
    run();
    EXPECT_EQ(fake.requestsTo("/files/3.zip").size(), 1u);
    EXPECT_TRUE(fake.requestsTo("/files/4.zip").empty());
    EXPECT_EQ(installed(), kit::Value::array({ pack("3", "2"), pack("4", "1") }));
}

TEST_F(AssistDownloadsTest, aPackWhoseArchiveIsRefusedOrDoesNotArriveIsFetchedAgainNextTime)
{
    struct Case {
        const char* name;
        FakeReply archive;
    };
    // Pack 3 fails in a different way in each case. The last archive is a real one, but bomb.gif
    // holds 9 << 20 = 9,437,184 bytes, and the whole pack is refused for it.
    const Case cases[] = {
        { "no zip archive", FakeReply::bytes("<html>maintenance</html>", "application/zip") },
        { "no connection", FakeReply::failure(kit::UrlErrorCode::NetworkConnectionLost) },
        { "an error reply", FakeReply::bytes(R"({"retcode":-1})", "text/html") },
        { "a pack past its limits", zip({ { "three.png", "3" }, { "bomb.gif", std::string(9u << 20, '\0') } }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        kit::UserDefaults::standard().setObject("eminfo", kit::Value::array({ pack("3", "1"), pack("5", "1") }));
        servePackList(kit::Value::array({ pack("3", "2"), pack("5", "2") }));
        fake.respond("GET", "/files/3.zip", c.archive);
        fake.respond("GET", "/files/5.zip", zip({ { "five.png", "5" } }));
        makeAssistant()->getEmPackList();
        run();
        // Pack 3 keeps version 1, which still differs from the server's 2 and so leads to a new
        // fetch at the next start. Its failure does not hold back pack 5.
        EXPECT_EQ(installed(), kit::Value::array({ pack("3", "1"), pack("5", "2") }));
    }
}

TEST_F(AssistDownloadsTest, aLongListIsCutAndItsArchivesAreFetchedAFewAtATime)
{
    kit::Value packs = kit::Value::array();
    for (std::size_t i = 0; i < AssistReply::kMaxPacks + 5; ++i)
        packs.push_back(pack(std::to_string(i), "1"));
    servePackList(packs);
    auto archive = zip({ { "smile.png", "smile" } }).after(1);
    fake.respondWith([&archive](const kit::testing::FakeRequest&) { return archive; });
    assistant->getEmPackList();
    run();

    std::size_t rounds = 0;
    // The archives take one second each and end in step, one group per round. The limit on rounds
    // ends the loop even if downloads keep coming.
    while (fake.pendingCount() > 0 && rounds < packs.size()) {
        // Equality in the last round too needs kMaxPacks to be a multiple of kPackDownloadsAtOnce;
        // otherwise a smaller group would remain. Keep this in mind when changing either constant.
        EXPECT_EQ(fake.pendingCount(), AssistManager::kPackDownloadsAtOnce) << "round " << rounds;
        advance(1);
        ++rounds;
    }
    std::set<std::string> fetched;
    for (const auto& request : fake.requests()) {
        if (request.path.starts_with("/files/"))
            fetched.insert(request.path);
    }
    EXPECT_EQ(fetched.size(), AssistReply::kMaxPacks);
    EXPECT_FALSE(fetched.contains("/files/" + std::to_string(AssistReply::kMaxPacks) + ".zip"));
    EXPECT_EQ(installed().size(), AssistReply::kMaxPacks);
    EXPECT_EQ(installed().back(), pack(std::to_string(AssistReply::kMaxPacks - 1), "1"));
}

TEST_F(AssistDownloadsTest, aFailedOrStoppedArchiveMakesRoomForTheNext)
{
    servePackList(kit::Value::array(
        { pack("1", "1"), pack("2", "1"), pack("3", "1"), pack("4", "1"), pack("5", "1"), pack("6", "1") }));
    // Packs 1 and 2 end after one second, one without a connection and one with a page in place of
    // an archive, while 3 and 4 go on for five. The two places that become free go to 5 and 6.
    fake.respond("GET", "/files/1.zip", FakeReply::failure(kit::UrlErrorCode::NetworkConnectionLost).after(1));
    fake.respond("GET", "/files/2.zip", FakeReply::bytes("<html>maintenance</html>", "text/html").after(1));
    for (const char* path : { "/files/3.zip", "/files/4.zip", "/files/5.zip", "/files/6.zip" })
        fake.respond("GET", path, zip({ { "x.png", "x" } }).after(5));
    assistant->getEmPackList();
    run();
    // The literal 4 is the number of downloads allowed at once, so 5 and 6 wait.
    EXPECT_EQ(fake.pendingCount(), 4u);
    advance(1);
    EXPECT_EQ(fake.requestsTo("/files/5.zip").size(), 1u);
    EXPECT_EQ(fake.requestsTo("/files/6.zip").size(), 1u);

    // At sign-out the queue stops; the packs still waiting are left for the next start.
    assistant->cancelAllActions();
    EXPECT_EQ(fake.pendingCount(), 0u);
    servePackList(kit::Value::array({ pack("7", "1") }));
    fake.respond("GET", "/files/7.zip", zip({ { "x.png", "x" } }));
    // Without a stored list the next call is a first start again; otherwise pack 7 would be
    // recorded without a download, as new packs are at later starts.
    kit::UserDefaults::standard().removeObjectForKey("eminfo");
    assistant->getEmPackList();
    run();
    EXPECT_EQ(fake.requestsTo("/files/7.zip").size(), 1u) << "nothing counted the stopped downloads as running";
}

} // namespace
} // namespace zelmora::testing
