#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/StarFaceHandlers.h"

#include "kit/graphics/Font.h"
#include "kit/media/TextMeasurer.h"

namespace devservice::testing {

class StarFaceStandIn : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_who = "&uid=" + std::to_string(signedOn["uid"].get<long long>())
            + "&token=" + signedOn["token"].get<std::string>();
    }
    kit::Value faceFind(const std::string& query)
    {
        return get(HostRole::Api, "/app.php?action=facefind&" + query + m_who);
    }

    std::string m_who;
};

// The list names stars the search knows; results come best first and narrow with the filters.
TEST_F(StarFaceStandIn, starsByLetterAndResemblingMembersBestFirst)
{
    auto list = faceFind("fun=superstarlist&findall=1");
    ASSERT_EQ(list.value("retcode", 0), 1);
    ASSERT_FALSE(list["data"].empty());
    const auto star = list["data"][0].begin().value()[0].get<std::string>();

    auto found = faceFind("fun=getbyname&num=120&agetype=0&scoretype=0&name=" + star);
    ASSERT_EQ(found.value("retcode", 0), 1);
    ASSERT_GE(found["data"].size(), 6u);
    double previous = 1;
    for (const auto& result : found["data"]) {
        EXPECT_LE(result["score"].get<double>(), previous);
        previous = result["score"].get<double>();
        EXPECT_NE(result["url"].get<std::string>().find("/files/avatar/"), std::string::npos);
    }
    auto close = faceFind("fun=getbyname&num=120&agetype=0&scoretype=2&name=" + star);
    for (const auto& result : close["data"])
        EXPECT_GE(result["score"].get<double>(), 0.8);
    EXPECT_EQ(faceFind("fun=getbyname&name=Nobody").value("retcode", 0), -1);
    EXPECT_EQ(faceFind("fun=getbyupload").value("retcode", 0), -2) << "no photo";
}

// The star face shows the star's name in a 95-point plate in a label's plain 17-point type, room
// enough for the service's short stage names: every demo star's name fits it whole.
TEST(StarFaceStars, everyNameFitsTheStarFacesNamePlate)
{
    for (const auto& [letter, names] : StarFaceHandlers::stars()) {
        for (const auto& name : names)
            EXPECT_LE(kit::ui::TextMeasurer::widthOfText(name, kit::ui::Font::systemFont(17)), 95) << name;
    }
}

} // namespace devservice::testing
