/*
 * Writes one JSON line for each request handed to `write`, to a file and, if asked, to standard
 * output. The line is assembled first from the request's fields, with `isSecretField` deciding
 * which values are replaced by the mask, and from the result code found in the reply. Only the
 * finished text is written under the lock. The reply body itself is not logged.
 */
#include "tools/devservice/RequestLog.h"

#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace devservice {

namespace {

kit::Value maskedFields(const std::map<std::string, std::string>& fields)
{
    kit::Value object = kit::Value::object();
    // The name stays when the value is masked, so the log still shows that the field was sent.
    for (const auto& [name, value] : fields)
        object[name] = RequestLog::isSecretField(name) ? RequestLog::MASK : value;
    return object;
}

kit::Value fileSummaries(const std::map<std::string, UploadedFile>& files)
{
    kit::Value object = kit::Value::object();
    for (const auto& [name, file] : files)
        object[name] = { { "filename", file.fileName }, { "contentType", file.contentType }, { "bytes", file.content.size() } };
    return object;
}

std::string utcTimestamp()
{
    // Seconds and milliseconds come from this one reading; two readings could fall on either side
    // of a full second and disagree.
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // `gmtime_r` fills a caller-owned buffer, which matters because `write` gets its timestamp
    // before taking the lock.
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    // Room for the widest ints the fields could hold, so nothing is cut off.
    std::array<char, 80> text {};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
        utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text.data();
}

// The outcome a reply reports: `retcode` on the main API host, `code` on the second one.
void addResultCode(kit::Value& line, std::string_view replyBody)
{
    // Replies that are not JSON objects, or hold neither key, are logged without a code. If both
    // keys exist, `retcode` wins.
    auto reply = kit::parseJson(replyBody);
    if (!reply || !reply->is_object())
        return;
    for (const char* key : { "retcode", "code" }) {
        if (auto* value = kit::findValue(*reply, key)) {
            line[key] = *value;
            return;
        }
    }
}

} // namespace

RequestLog::RequestLog(const std::filesystem::path& file, bool echoToStdout)
    : m_file(file, std::ios::app)
    , m_echoToStdout(echoToStdout)
{
}

void RequestLog::write(const LoggedRequest& request)
{
    kit::Value line = {
        { "time", utcTimestamp() },
        { "host", request.host },
        { "method", request.method },
        { "path", request.path },
        { "query", maskedFields(request.fields.query) },
        { "form", maskedFields(request.fields.form) },
        { "files", fileSummaries(request.fields.files) },
        { "status", request.status },
    };
    addResultCode(line, request.replyBody);
    auto text = kit::toJsonText(line);
    // Keeps lines from different threads whole and covers both outputs, so they share one order.
    // Flushing each line lets a reader of the file see it at once.
    std::lock_guard lock(m_mutex);
    m_file << text << '\n' << std::flush;
    if (m_echoToStdout)
        std::cout << text << '\n' << std::flush;
}

bool RequestLog::isSecretField(std::string_view name)
{
    // Passwords in every spelling the client sends (password, repassword, md5pass, mpass, pwd,
    // new_pwd, re_new_pwd), tokens, the open-identity key and one-time codes.
    static constexpr std::array<std::string_view, 4> PARTS { "pass", "pwd", "token", "secret" };
    // These are compared whole, since as fragments they would catch unrelated names: "rh" also
    // occurs in "overhead".
    static constexpr std::array<std::string_view, 5> NAMES { "hash", "rh", "m_code", "vcode", "serverkey" };
    auto lower = kit::text::toLowerAscii(name);
    for (auto part : PARTS) {
        if (lower.find(part) != std::string::npos)
            return true;
    }
    return std::find(NAMES.begin(), NAMES.end(), lower) != NAMES.end();
}

} // namespace devservice
