/*
 * Checks what a registration puts on the wire and what the host screen is told when it is turned
 * down. The tests that send fill a RegisterHost's form, start its completion through
 * dealRegister2, drain the run loop and read what reached the fake transport. Expected bodies are
 * built from ordered field lists and rest on the device id, channel and registration word that the
 * fixture sets before the test body runs. The refusal test scripts each reply before sending and
 * then reads the lines the host recorded.
 */
#include "RegisterTestSupport.h"

namespace zelmora::testing {
namespace {

constexpr const char* kToken = "3db8aca025e2cda8c9bff3d23a5c5f64"; // MD5 of "DEV-1", the word and "11".

using Fields = std::vector<std::pair<std::string, std::string>>;

class RegisterRequestTest : public RegisterTest {
protected:
    // Sends the form as the screen does once every check passed.
    kit::testing::FakeRequest send(RegisterHost& host, const std::string& account, const std::string& password)
    {
        host.form.clearUntouchedNote();
        host.completion.dealRegister2(account, password, "Ann & Bo");
        // Draining the loop lets the request reach the fake transport and its reply come back, so
        // callers can check the host's lines straight after this returns.
        run();
        return fake.lastRequest();
    }

    static Fields profileFields(const std::string& password)
    {
        // Month and day are shifted: the birthday 1990-03-05 from chooseRequiredRows gives 3 + 10
        // = 13 and 13 * 100 + 5 = 1305. The password goes out twice, the ampersand in the nickname
        // stays unescaped, and channel 7 is the fixture's.
        return { { "password", password }, { "repassword", password }, { "nickname", "Ann & Bo" }, { "sex", "f" },
            { "year", "1990" }, { "month", "13" }, { "day", "1305" }, { "country", "49" }, { "province", "11" },
            { "city", "1105" }, { "height", "165" }, { "marriage", "1" }, { "degree", "30" }, { "income", "20" },
            { "note", "" }, { "readme", "on" }, { "channelid", "7" }, { "clientid", "11" }, { "from", "11" } };
    }

    static Fields join(Fields first, const Fields& second)
    {
        // `first` is a copy, so a list such as `device` can be joined into several cases without
        // growing.
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }
};

TEST_F(RegisterRequestTest, everyKindSendsItsMultipartFieldsInOrder)
{
    const Fields device { { "mac", "DEV-1" }, { "token", kToken } };
    const Fields identity { { "regtype", "openid" }, { "openid", "OID-9" }, { "openplat", "qq" }, { "serverkey", "sk&1" } };
    const Fields mobile { { "rtype", "1" }, { "mflag", "1" }, { "mobile", "13800138000" }, { "mobile_vali", "a1b2c" } };
    struct Case {
        const char* name;
        bool isMobile;
        int32_t loginType;
        std::string account;
        std::string password;
        Fields expected;
    };
    const Case cases[] = {
        { "e-mail", false, 0, "ann+b@example.com", "Secret12",
            join(join(device, { { "email", "ann+b@example.com" } }), profileFields("Secret12")) },
        { "mobile", true, 0, "13800138000", "Secret12", join(join(device, mobile), profileFields("Secret12")) },
        { "open identity", false, 1, "ann@example.com", "md5-digest",
            join(join(join(identity, device), { { "email", "ann@example.com" } }), profileFields("md5-digest")) },
        { "open identity with mobile", true, 2, "13800138000", "md5-digest",
            join(join(join(identity, device), mobile), profileFields("md5-digest")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        auto host = RegisterHost::create();
        chooseRequiredRows(host->form);
        // Every form gets the phone number, code and identity, whatever its kind. An e-mail
        // request that let any of them through would then fail the body comparison.
        host->form.isMobileRegister = c.isMobile;
        host->form.phoneNumber = "13800138000";
        host->form.activateCode = "a1b2c";
        host->form.loginType = c.loginType;
        host->form.openIdMesDict = { { "openid", "OID-9" }, { "openplat", "qq" }, { "serverkey", "sk&1" }, { "mpass", "md5-digest" } };
        auto request = send(*host, c.account, c.password);

        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.url, api("/reg/register_basic.php"));
        EXPECT_EQ(request.headers.value("Content-Type"), "multipart/form-data; boundary=" + boundaryOf(request));
        // The whole body is compared, so a missing, extra or reordered field fails. For an open
        // identity its four fields come before the device's, and `mpass` does not appear under
        // that name.
        EXPECT_EQ(request.body, multipart(boundaryOf(request), c.expected));
    }
}

TEST_F(RegisterRequestTest, monthAndDayAreShiftedAtMonthAndYearEnds)
{
    struct Case {
        const char* day;
        const char* year;
        const char* month;
        const char* monthDay;
    };
    const Case cases[] = {
        { "1984-01-01", "1984", "11", "1101" },
        { "1984-01-31", "1984", "11", "1131" },
        { "1984-02-01", "1984", "12", "1201" },
        { "1984-02-29", "1984", "12", "1229" },
        { "1990-03-05", "1990", "13", "1305" },
        { "1999-11-30", "1999", "21", "2130" },
        { "1999-12-01", "1999", "22", "2201" },
        { "1999-12-31", "1999", "22", "2231" },
        { "2000-01-01", "2000", "11", "1101" },
    };
    // New York is behind UTC, so a midnight taken in UTC but read in local time would fall on the
    // day before: 1984-01-01 would be sent as 1983, month 22, day 2231.
    ProcessZoneGuard zone("America/New_York");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        fake.clear();
        auto host = RegisterHost::create();
        chooseRequiredRows(host->form);
        // Replaces the birthday that chooseRequiredRows has just set; the other rows stay chosen.
        host->form.setBirthday(*RegisterForm::dateFromString(c.day));
        auto body = send(*host, "ann@example.com", "Secret12").body;
        auto field = [&](const char* name, const char* value) {
            // The closing line break belongs to the next delimiter and pins the end of the value;
            // without it a search for "110" would also match "1101".
            return "name=\"" + std::string(name) + "\"\r\n\r\n" + value + "\r\n";
        };
        EXPECT_NE(body.find(field("year", c.year)), std::string::npos);
        EXPECT_NE(body.find(field("month", c.month)), std::string::npos);
        EXPECT_NE(body.find(field("day", c.monthDay)), std::string::npos);
    }
}

TEST_F(RegisterRequestTest, theTokenTakesTheRegistrationWordOfTheSettings)
{
    EXPECT_EQ(RegisterRequest::registrationToken("DEV-1"), kToken);
    // The fixture's word gives kToken; with another word the same device must give another token.
    // The fixture's destructor puts default settings back.
    AppSettings settings;
    settings.registrationWord = "nopqrstuvwxyz";
    AppSettings::setShared(settings);
    EXPECT_EQ(RegisterRequest::registrationToken("DEV-1"), "ae4380dfb9431bff486c9cb7e8637e78");
}

TEST_F(RegisterRequestTest, aRefusalShowsTheTextOfItsCodeAndTheFormCanSendAgain)
{
    fake.respond("POST", "/reg/register_basic.php", R"({"retcode":-3,"msg":"wrong code"})");
    auto host = RegisterHost::create();
    chooseRequiredRows(host->form);
    send(*host, "ann@example.com", "Secret12");
    // The waiting box closes before the failure shows, and the text comes from the code -3, not
    // from the server's "wrong code".
    EXPECT_EQ(host->lines, std::vector<std::string>({ "waiting Registering…", "close", "failed The SMS code is wrong or has expired." }));
    EXPECT_FALSE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
    EXPECT_EQ(ShareData::sharedInstance().currentUid(), 0u);
    EXPECT_TRUE(posted.empty());

    fake.clear();
    fake.respond("POST", "/reg/register_basic.php", R"({"retcode":-77})");
    host->lines.clear();
    send(*host, "ann@example.com", "Secret12");
    EXPECT_EQ(host->lines.back(), "failed register_err_-77"); // A code without a text shows its key.
    // The second attempt uses the same host and form, so a single request here shows that the
    // refusal did not leave the form blocked.
    EXPECT_EQ(fake.requestsTo("/reg/register_basic.php").size(), 1u);

    fake.clear();
    fake.respond("POST", "/reg/register_basic.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::NetworkConnectionLost));
    host->lines.clear();
    send(*host, "ann@example.com", "Secret12");
    // Stops the test here if the count is off, because the next checks index into the lines.
    ASSERT_EQ(host->lines.size(), 3u);
    EXPECT_EQ(host->lines[1], "close");
    EXPECT_EQ(host->lines[2].rfind("failed ", 0), 0u);
    EXPECT_FALSE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
}

} // namespace
} // namespace zelmora::testing
