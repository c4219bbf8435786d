#pragma once

// The request log: one JSON line per request, for tests and for people. Secrets among the fields
// (passwords, password digests, tokens, permissions) are masked; file contents are summarised.

#include "tools/devservice/RequestFields.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace devservice {

struct LoggedRequest {
    std::string_view host;
    std::string_view method;
    std::string_view path;
    const RequestFields& fields;
    int status = 0;
    std::string_view replyBody;
};

class RequestLog {
public:
    RequestLog(const std::filesystem::path& file, bool echoToStdout);

    void write(const LoggedRequest& request);

    static bool isSecretField(std::string_view name);
    static constexpr const char* MASK = "***";

private:
    std::mutex m_mutex;
    std::ofstream m_file;
    bool m_echoToStdout;
};

} // namespace devservice
