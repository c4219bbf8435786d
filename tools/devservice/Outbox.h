#pragma once

// What the real service would send to a phone or a mailbox (SMS codes, recovery mails): written
// as JSON lines to a file in the data folder, for tests and scripts, and to the console log, for
// the person at the terminal.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

namespace devservice {

class Outbox {
public:
    explicit Outbox(const std::filesystem::path& file);

    void sendSms(std::string_view phone, std::string_view purpose, std::string_view code);
    void sendMail(std::string_view address, std::string_view purpose);

private:
    void append(const std::string& line);

    std::mutex m_mutex;
    std::ofstream m_file;
};

} // namespace devservice
