#pragma once

// The zelmora-devservice program on ephemeral loopback ports with a data folder of its own, started
// as ./run.sh starts it, with its test controls and its request log at hand.

#include "kit/foundation/Value.h"
#include "tests/e2e/SpawnedProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

class LocalService {
public:
    // Starts the program and reads its ready line; ready() is false when it did not report in time.
    explicit LocalService(const std::filesystem::path& folder);

    bool ready() const { return m_ready.is_object(); }
    std::string host(const char* name) const;
    std::string demoAccount() const;
    std::string demoPassword() const;
    // Where run.sh puts the device: the place the stand-in meets its demo members ("LAT,LNG").
    std::string demoLocation() const;
    // The client's options that point it at this service.
    std::vector<std::string> hostArguments() const;

    // A GET on the main API host ("/_admin/expire-token"); the reply's JSON, or null on failure.
    kit::Value get(const std::string& pathAndQuery) const;

    // Every line of the request log so far, and those whose path is `path`.
    std::vector<kit::Value> requests() const;
    std::vector<kit::Value> requestsTo(const std::string& path) const;

    std::string diagnostics() const;
    int stop();

private:
    std::filesystem::path m_errors;
    std::unique_ptr<SpawnedProcess> m_process;
    kit::Value m_ready;
};

} // namespace e2e
