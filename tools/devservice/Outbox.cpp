/*
 * Records messages instead of sending them. Both send methods build a JSON object stamped with the
 * current time, pass its text to append and then repeat the message in the log. The file is opened
 * for appending, so lines from earlier runs stay.
 */
#include "tools/devservice/Outbox.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

#include <chrono>

namespace devservice {

namespace {

long long secondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

Outbox::Outbox(const std::filesystem::path& file)
    : m_file(file, std::ios::app)
{
}

void Outbox::sendSms(std::string_view phone, std::string_view purpose, std::string_view code)
{
    kit::Value line = { { "time", secondsNow() }, { "kind", "sms" }, { "to", phone }, { "purpose", purpose }, { "code", code } };
    append(kit::toJsonText(line));
    kit::log::info("SMS to " + std::string(phone) + " (" + std::string(purpose) + "): code " + std::string(code));
}

void Outbox::sendMail(std::string_view address, std::string_view purpose)
{
    kit::Value line = { { "time", secondsNow() }, { "kind", "mail" }, { "to", address }, { "purpose", purpose } };
    append(kit::toJsonText(line));
    kit::log::info("mail to " + std::string(address) + " (" + std::string(purpose) + ")");
}

void Outbox::append(const std::string& line)
{
    // The lock keeps lines from different threads whole, and the flush lets a reader see a line as
    // soon as the call returns.
    std::lock_guard lock(m_mutex);
    m_file << line << '\n' << std::flush;
}

} // namespace devservice
