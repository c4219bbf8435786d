#pragma once

// A program the end-to-end tests run as a person or a script would: its standard input and output
// are pipes, its standard error goes to a file. Reads wait for a pattern in the output up to a
// deadline, so the tests never sleep to synchronise with it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

class SpawnedProcess {
public:
    SpawnedProcess(std::vector<std::string> arguments, const std::filesystem::path& errorFile);
    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    bool writeLine(const std::string& line);
    void closeInput();

    // Reads until `done` holds for the text read since the last call to takeOutput(), the output
    // ends or `timeout` passes. True when `done` held.
    bool readUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout);
    bool readUntilContains(const std::string& marker, std::chrono::milliseconds timeout);
    const std::string& output() const { return m_output; }
    std::string takeOutput();

    // The exit status once the program ends within `timeout`; -1 when it does not, or on a signal.
    int waitForExit(std::chrono::milliseconds timeout);
    // Asks the program to end; one that has not within `timeout` is killed. It has ended on return,
    // with waitForExit's status.
    int terminate(std::chrono::milliseconds timeout);

private:
    bool readSome(std::chrono::milliseconds wait);

    pid_t m_pid = -1;
    int m_input = -1;
    int m_outputFd = -1;
    std::string m_output;
};

} // namespace e2e
