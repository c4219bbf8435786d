#include "tests/e2e/LocalService.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

namespace e2e {

namespace {

constexpr std::chrono::seconds kStartTimeout(30);

// A file that cannot be opened reads as an empty string, so a log that does not exist yet gives no
// requests.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

LocalService::LocalService(const std::filesystem::path& folder)
    : m_errors(folder / "devservice.err")
{
    std::filesystem::create_directories(folder);
    // Port 0 lets the system pick a free port for each server, so services of tests running side
    // by side don't collide; the real ports come back in the ready line.
    m_process = std::make_unique<SpawnedProcess>(std::vector<std::string> { ZELMORA_DEVSERVICE_PROGRAM, "--data",
                                                     (folder / "data").string(), "--api-port", "0", "--geo-port", "0",
                                                     "--web-port", "0", "--mobile-web-port", "0" },
        m_errors);
    // Returning here leaves m_ready null, which is what makes ready() false.
    if (!m_process->readUntilContains("\n", kStartTimeout))
        return;
    // The output taken may run past the first line, so it is cut at the newline before parsing.
    auto line = m_process->takeOutput();
    if (auto ready = kit::parseJson(line.substr(0, line.find('\n'))); ready && ready->is_object())
        m_ready = std::move(*ready);
}

std::string LocalService::host(const char* name) const
{
    auto* value = kit::findValue(m_ready, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::string LocalService::demoAccount() const { return host("demoAccount"); }

std::string LocalService::demoLocation() const
{
    return host("demoLocation");
}

std::string LocalService::demoPassword() const { return host("demoPassword"); }

std::vector<std::string> LocalService::hostArguments() const
{
    auto chat = host("chat"); // "127.0.0.1:PORT"
    auto colon = chat.rfind(':');
    return { "--api-host", host("api"), "--api2-host", host("geo"), "--web-host", host("web"), "--mobile-web-host",
        host("mobileWeb"), "--chat-host", chat.substr(0, colon), "--chat-port", chat.substr(colon + 1),
        "--oauth1-open-host", host("microblog"), "--oauth1-api-host", host("microblog"), "--oauth2-host",
        host("microblog"), "--watermark-host", host("web") };
}

kit::Value LocalService::get(const std::string& pathAndQuery) const
{
    httplib::Client api(host("api"));
    api.set_connection_timeout(std::chrono::seconds(10));
    api.set_read_timeout(std::chrono::seconds(10));
    auto reply = api.Get(pathAndQuery);
    if (!reply || reply->status != 200)
        return nullptr;
    auto body = kit::parseJson(reply->body);
    return body ? std::move(*body) : kit::Value();
}

std::vector<kit::Value> LocalService::requests() const
{
    std::vector<kit::Value> lines;
    std::istringstream log(readFile(host("requestLog")));
    for (std::string line; std::getline(log, line);) {
        // A line that does not parse as an object, such as one still being written, is skipped
        // rather than failing the call.
        if (auto parsed = kit::parseJson(line); parsed && parsed->is_object())
            lines.push_back(std::move(*parsed));
    }
    return lines;
}

std::vector<kit::Value> LocalService::requestsTo(const std::string& path) const
{
    std::vector<kit::Value> matching;
    for (auto& line : requests()) {
        if (line.value("path", "") == path)
            matching.push_back(std::move(line));
    }
    return matching;
}

std::string LocalService::diagnostics() const { return "zelmora-devservice said:\n" + readFile(m_errors); }

int LocalService::stop() { return m_process->terminate(std::chrono::seconds(10)); }

} // namespace e2e
