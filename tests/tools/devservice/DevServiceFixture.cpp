/*
 * Runs a DevService inside the test process over a fresh temporary folder and talks to it with
 * real HTTP requests. SetUp makes the folder before it calls start, because the options carry its
 * path. Each request goes through client, which asks the running service for the address of the
 * chosen host, and comes back either raw or as JSON checked by replyOf. The log and outbox readers
 * bypass HTTP and read the service's files from the same folder.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/Digests.h"

#include <cstdlib>
#include <fstream>

namespace devservice::testing {

void DevServiceFixture::SetUp()
{
    // mkdtemp replaces the six trailing X's in place, so the template must be a writable string;
    // afterwards it holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "devservice-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dataDirectory = pattern;
    start(defaultOptions());
}

void DevServiceFixture::TearDown()
{
    // The service goes first so that its folder is not deleted under it. The error code overload
    // keeps a failed removal from throwing.
    m_service.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dataDirectory, ignored);
}

DevServiceOptions DevServiceFixture::defaultOptions() const
{
    DevServiceOptions options;
    options.dataDirectory = m_dataDirectory;
    options.tokenLifetimeSeconds = 600;
    return options;
}

void DevServiceFixture::start(DevServiceOptions options)
{
    // SetUp has already started a service when a test calls this again; dropping it first keeps
    // two services from working on one folder.
    m_service.reset();
    // The lambda copies the shared pointer, so the clock lives as long as the callback, and a test
    // may move the time while the service reads it.
    auto started = DevService::start(std::move(options), [now = m_now] { return now->load(); });
    ASSERT_FALSE(started.isError()) << started.error().message;
    m_service = std::move(started.value());
}

static const std::string& urlOf(const HostUrls& urls, HostRole host)
{
    switch (host) {
    case HostRole::Geo: return urls.geo;
    case HostRole::Web: return urls.web;
    case HostRole::MobileWeb: return urls.mobileWeb;
    case HostRole::Microblog: return urls.microblog;
    case HostRole::Api: break;
    }
    return urls.api;
}

std::unique_ptr<httplib::Client> DevServiceFixture::client(HostRole host)
{
    // Built anew for each request, so a request after a restart uses the new service's address.
    auto client = std::make_unique<httplib::Client>(urlOf(m_service->urls(), host));
    // The library's 5 s read limit is too short for a sanitized service on a busy build machine.
    client->set_connection_timeout(std::chrono::seconds(30));
    client->set_read_timeout(std::chrono::seconds(30));
    return client;
}

httplib::Result DevServiceFixture::rawGet(HostRole host, const std::string& pathAndQuery)
{
    return client(host)->Get(pathAndQuery);
}

static kit::Value replyOf(const httplib::Result& result)
{
    EXPECT_TRUE(result) << "no reply";
    // EXPECT does not leave the function, so a missing reply has to return here before the body is
    // read.
    if (!result)
        return {};
    auto value = kit::parseJson(result->body);
    EXPECT_TRUE(value && value->is_object()) << result->body;
    return value.value_or(kit::Value());
}

kit::Value DevServiceFixture::get(HostRole host, const std::string& pathAndQuery)
{
    return replyOf(rawGet(host, pathAndQuery));
}

kit::Value DevServiceFixture::postForm(const std::string& path, const std::string& body)
{
    return replyOf(client(HostRole::Api)->Post(path, body, "application/x-www-form-urlencoded"));
}

kit::Value DevServiceFixture::postMultipart(const std::string& path,
    const std::vector<std::pair<std::string, std::string>>& fields, const std::string& imageBytes)
{
    std::string boundary = "Boundary-4C1B2F9E-0D6A-4E43-9C35-2B8E5A7F1D60";
    auto body = clientMultipartBody(boundary, fields, imageBytes);
    return replyOf(client(HostRole::Api)->Post(path, body, ("multipart/form-data; boundary=" + boundary).c_str()));
}

std::string DevServiceFixture::clientMultipartBody(const std::string& boundary,
    const std::vector<std::pair<std::string, std::string>>& fields, const std::string& imageBytes)
{
    std::string body;
    // With boundary B, a single field a=1 and no image, the body is a line break, --B, the
    // disposition line, a blank line, 1, a line break, --B and a line break.
    for (const auto& [name, value] : fields)
        body += "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value;
    body += "\r\n--" + boundary + "\r\n";
    if (!imageBytes.empty()) {
        body += "Content-Disposition: form-data; name=\"upload_file\"; filename=\"image.jpg\"\r\n"
                "Content-Type: \"image/jpeg\"\r\n\r\n"
            + imageBytes + "\r\n--" + boundary + "\r\n";
    }
    return body;
}

// The namespace is needed: the bare name would find this member and call itself without end.
std::string DevServiceFixture::sha1Hex(const std::string& text) { return devservice::sha1Hex(text); }

kit::Value DevServiceFixture::signOn(const std::string& account, const std::string& password)
{
    return postForm("/sign/signoninfo.php", "name=" + account + "&password=" + sha1Hex(password)
            + "&logmod=1&channel=1&ver=1.0&clientid=11&deviceid=device-1&reallogin=1"
              "&userinfotypes=[1,2,3,5,6,100,101,112,115,221,231,232,233]&lang=en");
}

std::vector<kit::Value> DevServiceFixture::requestLogLines() const
{
    std::vector<kit::Value> lines;
    std::ifstream file(DevService::requestLogPath(m_dataDirectory));
    for (std::string line; std::getline(file, line);) {
        // Lines that are not valid JSON are skipped, and a missing file gives an empty list.
        if (auto value = kit::parseJson(line))
            lines.push_back(*value);
    }
    return lines;
}

std::string DevServiceFixture::lastSmsCode(const std::string& phone) const
{
    std::string code;
    std::ifstream file(DevService::outboxPath(m_dataDirectory));
    for (std::string line; std::getline(file, line);) {
        auto value = kit::parseJson(line);
        // Each match overwrites the one before, so the newest wins; with no match the result is an
        // empty string.
        if (value && value->value("kind", "") == "sms" && value->value("to", "") == phone)
            code = value->value("code", "");
    }
    return code;
}

} // namespace devservice::testing
