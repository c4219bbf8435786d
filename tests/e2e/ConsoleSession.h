#pragma once

// The zelmora program in its console mode, pointed at a LocalService, with a storage root of the
// test's own. Commands are lines on its standard input; after each it prints the key window's tree.

#include "tests/e2e/LocalService.h"
#include "tests/e2e/SpawnedProcess.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

class ConsoleSession {
public:
    ConsoleSession(const LocalService& service, const std::filesystem::path& root, std::vector<std::string> extra = {});
    // Where the sessions of a storage root write their standard error, one launch after another.
    static std::filesystem::path errorsFileOf(const std::filesystem::path& root);

    // Sends `command` and reads its answer until `done` holds for it or `timeout` passes.
    bool command(const std::string& command, const std::function<bool(const std::string&)>& done,
        std::chrono::milliseconds timeout);
    // Lets the program run and prints the tree again and again until `done` holds for one answer,
    // for at most `timeout`: for states reached through the network.
    bool waitForTree(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout);
    bool waitForTreeContaining(const std::string& text, std::chrono::milliseconds timeout);
    const std::string& lastAnswer() const { return m_answer; }
    // What the running program has mapped into its memory (/proc/PID/maps).
    std::string memoryMaps() const;

    int quit();
    // What the program wrote on its standard error so far.
    std::string errors() const;
    std::string diagnostics() const;

private:
    std::filesystem::path m_errors;
    std::unique_ptr<SpawnedProcess> m_process;
    std::string m_answer;
};

std::function<bool(const std::string&)> contains(std::string text);

} // namespace e2e
