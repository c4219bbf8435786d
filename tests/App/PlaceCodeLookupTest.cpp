/*
 * Checks how place names turn into codes: the province's code is found first, then a district code
 * that belongs to that province. PlaceCodeLookup reads its data through a function, so two tests
 * hand it a small table, while another uses the bundled dictionaries through ShareData. The last
 * test covers the step before, where a placemark yields the two names.
 */
#include "App/LocationUpdater.h"
#include "App/PlaceCodeLookup.h"
#include "Common/ShareData.h"

#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zelmora::testing {
namespace {

using Codes = std::vector<std::pair<std::string, std::string>>; // Code, text; in dictionary order.

// A code table in the service's own language, where a district name can stand under two provinces.
PlaceCodeLookup::CodeSource table()
{
    // Static, so the returned function can use it without a capture after this call has ended.
    static const std::map<std::string, Codes> codes {
        { "100", { { "11", "北京" }, { "21", "辽宁" }, { "31", "Shanghai" } } },
        { "101", { { "2113", "朝阳" }, { "1105", "朝阳" }, { "1108", "海淀" }, { "3", "Pudong" }, { "3115", "Pudong" } } },
    };
    return [](const std::string& name, std::string_view property, int index) -> std::optional<std::string> {
        int seen = 0;
        for (const auto& [code, text] : codes.at(std::string(property))) {
            // The counter moves only when the name matches, so `index` counts entries of that name
            // from 0, not rows. For 朝阳, index 0 gives 2113, index 1 gives 1105 and index 2 gives
            // nothing, which tells a caller that there are no more.
            if (text == name && seen++ == index)
                return code;
        }
        return std::nullopt;
    };
}

TEST(PlaceCodeLookup, chineseNamesLoseTheirLastCharacterAndTheDistrictFollowsTheProvince)
{
    struct Case {
        const char* language;
        const char* location;
        const char* subLocation;
        std::optional<std::string> locationCode;
        std::optional<std::string> subLocationCode;
    };
    // In the first row 北京市 is cut to 北京 and gives 11; 朝阳区 is cut to 朝阳, which has the codes 2113
    // and 1105, and only 1105 starts with 11.
    const Case cases[] = {
        { "zh-Hans", "北京市", "朝阳区", "11", "1105" }, // Not 2113, the first 朝阳 of the table.
        { "zh-Hant-TW", "辽宁省", "朝阳市", "21", "2113" },
        { "", "北京市", "海淀区", "11", "1108" },        // No language counts as Chinese.
        { "zh-Hans", "北京", "海淀", std::nullopt, std::nullopt }, // Already short: "北" and "海" match nothing.
        { "en", "Shanghai", "Pudong", "31", "3115" },   // Whole names; a one-character code never counts.
        { "en", "Shanghai市", "Pudong区", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.location);
        PlaceCodeLookup lookup(c.language, table());
        auto location = lookup.locationCode(c.location);
        EXPECT_EQ(location, c.locationCode);
        EXPECT_EQ(lookup.subLocationCode(c.subLocation, location.value_or("")), c.subLocationCode);
    }
}

TEST(PlaceCodeLookup, withoutAProvinceTheFirstDistrictOfTwoCharactersIsTaken)
{
    PlaceCodeLookup lookup("en", table());
    // The first Pudong has the code "3", which is too short to count, so the search must go on to
    // 3115.
    EXPECT_EQ(lookup.subLocationCode("Pudong", ""), "3115");
}

TEST(PlaceCodeLookup, readsTheBundledCodeDictionaries)
{
    kit::testing::PlatformReset platform;
    // Shared data is dropped after the platform reset so that it is built on the fresh platform,
    // and again at the end so that later tests do not inherit it.
    ShareData::resetSharedInstance();
    auto lookup = PlaceCodeLookup::withShareData("en");
    EXPECT_EQ(lookup.locationCode("Liaoning"), "21");
    EXPECT_EQ(lookup.subLocationCode("Chaoyang", "21"), "2113");
    EXPECT_EQ(lookup.subLocationCode("Chaoyang", "11"), "1105");
    ShareData::resetSharedInstance();
}

TEST(LocationUpdater, placeNamesFallBackToTheStateOfTheAddress)
{
    kit::services::Placemark city;
    city.locality = "Beijing";
    city.subLocality = "Chaoyang";
    city.addressDictionary = { { "State", "Hebei" } };
    // The locality wins although the address also names a state; with neither, as in the last
    // check, the name is empty.
    EXPECT_EQ(LocationUpdater::placeNames(city).location, "Beijing");
    EXPECT_EQ(LocationUpdater::placeNames(city).subLocation, "Chaoyang");

    kit::services::Placemark province;
    province.addressDictionary = { { "State", "Hebei" } };
    EXPECT_EQ(LocationUpdater::placeNames(province).location, "Hebei");
    EXPECT_EQ(LocationUpdater::placeNames(kit::services::Placemark {}).location, "");
}

} // namespace
} // namespace zelmora::testing
