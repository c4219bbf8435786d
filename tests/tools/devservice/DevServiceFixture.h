#pragma once

// A stand-in service started in-process on free loopback ports, in a fresh data folder, with a
// clock the test moves; and requests written the way the client writes them.

#include "tools/devservice/DevService.h"

#include "kit/foundation/Value.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace devservice::testing {

class DevServiceFixture : public ::testing::Test {
public:
    // The client's multipart body: a line break first, quoted content types, no closing delimiter.
    static std::string clientMultipartBody(const std::string& boundary,
        const std::vector<std::pair<std::string, std::string>>& fields, const std::string& imageBytes);
    static std::string sha1Hex(const std::string& text);

protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the service; tests that need other options call it again before any request.
    void start(DevServiceOptions options);
    DevServiceOptions defaultOptions() const;

    kit::Value get(HostRole host, const std::string& pathAndQuery);
    kit::Value postForm(const std::string& path, const std::string& body);
    kit::Value postMultipart(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields,
        const std::string& imageBytes = {});
    httplib::Result rawGet(HostRole host, const std::string& pathAndQuery);

    // Signs the demo account on and returns the reply.
    kit::Value signOn(const std::string& account, const std::string& password);
    std::vector<kit::Value> requestLogLines() const;
    // The code of the last SMS the outbox holds for `phone`.
    std::string lastSmsCode(const std::string& phone) const;

    std::filesystem::path m_dataDirectory;
    std::shared_ptr<std::atomic<std::int64_t>> m_now = std::make_shared<std::atomic<std::int64_t>>(1'780'000'000);
    std::unique_ptr<DevService> m_service;

    std::unique_ptr<httplib::Client> client(HostRole host);
};

} // namespace devservice::testing
