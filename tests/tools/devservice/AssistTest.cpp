/*
 * Checks the side requests the client makes of the service: version check, background assistant,
 * splash screen and emoticon packs. Requests go through get where the JSON reply matters, and
 * through rawGet where status, headers or bytes do. Tests that need other settings change a copy
 * of defaultOptions and call start again before the next request. Addresses in a reply are
 * followed back to the web host, so the JSON and the files it names are checked together.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/AssistHandlers.h"
#include "tools/devservice/Digests.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <fstream>

namespace devservice::testing {

using Assist = DevServiceFixture;

// Parts are compared as numbers, so 9 is below 10 although it sorts after it as text. A missing
// part counts as 0, which makes 2.0 equal to 2 and an empty version lower than 0.1, and so does a
// part that is no number, as the x in 3.x.
TEST(AssistVersions, compareNumberByNumber)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = { { "1.9", "1.10", -1 }, { "2.0", "2", 0 }, { "2.0.1", "2", 1 }, { "", "0.1", -1 }, { "3.x", "3.0", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(AssistHandlers::compareVersions(c.a, c.b), c.expected);
    }
}

TEST_F(Assist, versionCheckOffersAnUpdateOnlyToOlderClients)
{
    const std::string query = "/mobile/get_version.php?deviceid=device-1&channelid=1&clientid=11&lang=en&token=";
    // The default given to value() differs from the expected code here and below, so a reply
    // without a retcode fails instead of passing by chance.
    EXPECT_EQ(get(HostRole::Api, query + "x&version=1.0").value("retcode", -1), 0);
    auto options = defaultOptions();
    options.latestVersion = "1.2";
    options.versionCheckWord = "checkcheckche";
    start(options);
    // The token is the MD5 of the device id, the check word and a 1, the value the query sends as
    // channelid, joined without separators.
    auto token = md5Hex("device-1checkcheckche1");
    // 1.1.9 is below 1.2 because the second part decides, 1 against 2, before the 9 is reached.
    auto offered = get(HostRole::Api, query + token + "&version=1.1.9");
    EXPECT_EQ(offered.value("retcode", 0), 1);
    EXPECT_EQ(offered.value("url", ""), options.updateUrl);
    EXPECT_TRUE(offered["msg"].is_string());
    EXPECT_EQ(get(HostRole::Api, query + token + "&version=1.2").value("retcode", -1), 0);
    EXPECT_EQ(get(HostRole::Api, query + "wrong&version=1.0").value("retcode", 0), -1);
}

TEST_F(Assist, memberRequestsOfTheBackgroundAssistant)
{
    auto signedOn = signOn("demo@zelmora.local", "demo1234");
    auto member = "uid=" + std::to_string(signedOn["uid"].get<long long>()) + "&token=" + signedOn["token"].get<std::string>();

    auto count = get(HostRole::Api, "/msg/listcount.php?" + member + "&boxtype=inbox&order=1&clientid=11");
    EXPECT_EQ(count["count"], 3);
    EXPECT_EQ(get(HostRole::Api, "/mobile/record_pushid.php?" + member + "&pushid=ab12&clientid=11&type=0&lang=en&switch=1&viewflag=1&timetype=3")
                  .value("retcode", 0), 1);
    // A push id is also accepted without a member, so uid and token are optional here.
    EXPECT_EQ(get(HostRole::Api, "/mobile/record_pushid.php?pushid=ab12&clientid=11&type=0&lang=en").value("retcode", 0), 1);

    // The location as the client sends it: the whole URL escaped, codes unquoted.
    auto located = get(HostRole::Geo, "/geo/userGeoInfo.php?" + member
            + "&loc=%7B%22lng%22:116.400000,%22lat%22:39.900000,%22location%22:11,%22sublocation%22:1105%7D");
    EXPECT_EQ(located, (kit::Value { { "code", 0 }, { "msg", "" } }));
    // lng and lat are enough; a missing lng or text that is not JSON gives code -1.
    EXPECT_EQ(get(HostRole::Geo, "/geo/userGeoInfo.php?" + member + "&loc={\"lng\":1,\"lat\":2}").value("code", -1), 0);
    EXPECT_EQ(get(HostRole::Geo, "/geo/userGeoInfo.php?" + member + "&loc={\"lat\":2}").value("code", 0), -1);
    EXPECT_EQ(get(HostRole::Geo, "/geo/userGeoInfo.php?" + member + "&loc=nonsense").value("code", 0), -1);

    auto offer = get(HostRole::Api, "/app.php?action=interceptPro&func=levelProductList&" + member + "&lang=en&clientid=11&channelid=1&ver=1.0");
    ASSERT_EQ(offer.value("retcode", 0), 1);
    ASSERT_TRUE(offer["info"]["fate"].is_array());
    EXPECT_EQ(offer["info"]["fate"][0].value("type", ""), "stamp");
    EXPECT_EQ(offer["msg"]["wholookme"].value("service", "").empty(), false);
    EXPECT_EQ(get(HostRole::Api, "/app.php?action=interceptPro&func=levelProductList&uid=1&token=wrong").value("retcode", 0), -1025);

    for (const char* record : { "/mkt/pushrecordclk", "/mkt/adviewclk?location=iPhone_1&ad_id=5" })
        EXPECT_EQ(get(HostRole::Web, record).value("retcode", 0), 1);
    auto install = rawGet(HostRole::Web, "/f0?isu=ABC&md5=1&app_id=1");
    ASSERT_TRUE(install);
    EXPECT_EQ(install->status, 200);
    EXPECT_FALSE(install->body.empty());
}

TEST_F(Assist, splashInformationAndItsImages)
{
    auto splash = get(HostRole::Api, "/mobile/ios_qdhm.php?action=ios_qdhm&fun=list&ver=1.0&clientid=11&channelid=1&width=640&height=1136&animationid=0&lang=en");
    ASSERT_EQ(splash.value("retcode", 0), 1);
    EXPECT_TRUE(splash["begin"].is_string() && splash["end"].is_string());
    // Both are texts, so this compares them character by character.
    EXPECT_LT(splash["begin"].get<std::string>(), splash["end"].get<std::string>());
    EXPECT_TRUE(splash["duration"].is_number());
    ASSERT_EQ(splash["images"].size(), 2u);
    for (const auto& url : splash["images"]) {
        auto image = rawGet(HostRole::Web, url.get<std::string>().substr(m_service->urls().web.size()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->status, 200);
        EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");
    }
    auto options = defaultOptions();
    options.splash = false;
    start(options);
    EXPECT_EQ(get(HostRole::Api, "/mobile/ios_qdhm.php?action=ios_qdhm&fun=list").value("retcode", -1), 0);
}

TEST_F(Assist, emoticonPacksAreZipArchivesMinizipOpens)
{
    auto list = get(HostRole::Api, "/photo/http_empack_list.php");
    ASSERT_EQ(list.value("retcode", 0), 1);
    ASSERT_EQ(list["eminfo"].size(), 2u);
    for (const auto& pack : list["eminfo"]) {
        EXPECT_TRUE(pack["empackId"].is_string() && pack["empackver"].is_string());
        auto download = rawGet(HostRole::Web, pack["empackDownloadUrl"].get<std::string>().substr(m_service->urls().web.size()));
        ASSERT_TRUE(download);
        EXPECT_NE(download->get_header_value("Content-Type").find("zip"), std::string::npos);
        auto path = m_dataDirectory / "downloaded.zip";
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before unzOpen reads it. The second pack overwrites the first one's file, whose
        // archive was closed at the end of its round.
        std::ofstream(path, std::ios::binary) << download->body;

        unzFile archive = unzOpen(path.c_str());
        ASSERT_NE(archive, nullptr);
        unz_global_info info {};
        ASSERT_EQ(unzGetGlobalInfo(archive, &info), UNZ_OK);
        EXPECT_EQ(info.number_entry, 6u);
        ASSERT_EQ(unzGoToFirstFile(archive), UNZ_OK);
        // The client finds an item's picture by the MD5 of its address.
        unz_file_info entryInfo {};
        char name[256];
        ASSERT_EQ(unzGetCurrentFileInfo(archive, &entryInfo, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        ASSERT_EQ(pack["empacklist"].size(), 6u);
        EXPECT_EQ(std::string(name), md5Hex(pack["empacklist"][0]["emurl"].get<std::string>()) + ".png");
        EXPECT_FALSE(pack["empackname"].get<std::string>().empty());
        ASSERT_EQ(unzOpenCurrentFile(archive), UNZ_OK);
        std::string entry;
        char buffer[4096];
        // unzReadCurrentFile answers the number of bytes read, 0 at the end and a negative value
        // on an error, and the loop stops on both. Reading to the end matters, because
        // unzCloseCurrentFile checks the CRC only of an entry that was read completely.
        for (int read; (read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0;)
            entry.append(buffer, static_cast<size_t>(read));
        EXPECT_EQ(entry.substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK) << "the entry's CRC checks";
        unzClose(archive);
    }
}

} // namespace devservice::testing
