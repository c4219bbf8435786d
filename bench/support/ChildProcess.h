#pragma once

// A program a benchmark runs as a person would: standard input and output are pipes, standard
// error goes to a file. Reads wait for a marker up to a deadline; the end reports the child's
// resource use (its peak resident set), which only the parent can read once it has been reaped.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& errorFile)
    {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0)
            return;
        if (pipe2(output, O_CLOEXEC) != 0) {
            closeBoth(input);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
            0644);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        m_started = Clock::now();
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }

    ~ChildProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGTERM);
            (void)waitForExit(std::chrono::seconds(5));
        }
        if (m_input >= 0)
            close(m_input);
        if (m_output >= 0)
            close(m_output);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    Clock::time_point startedAt() const { return m_started; }

    bool writeLine(const std::string& line)
    {
        std::string text = line + "\n";
        return write(m_input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // Reads until the output since the last marker found holds `marker`; false when the output
    // ends or `timeout` passes first.
    bool readUntil(const std::string& marker, std::chrono::milliseconds timeout)
    {
        auto deadline = Clock::now() + timeout;
        while (m_unread.find(marker) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd waiting { m_output, POLLIN, 0 };
            if (left <= 0 || poll(&waiting, 1, static_cast<int>(left)) <= 0)
                return false;
            char chunk[65536];
            auto count = read(m_output, chunk, sizeof chunk);
            if (count <= 0)
                return false;
            m_unread.append(chunk, static_cast<size_t>(count));
        }
        m_lastRead = m_unread;
        m_unread.erase(0, m_unread.find(marker) + marker.size());
        return true;
    }
    // What the last successful readUntil read, up to and past its marker.
    const std::string& lastRead() const { return m_lastRead; }

    // CPU time the child has used so far, user and system, in seconds.
    double cpuSeconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        auto afterName = text.rfind(')');
        if (afterName == std::string::npos)
            return 0;
        std::istringstream fields(text.substr(afterName + 2));
        std::string field;
        double ticks = 0;
        for (int index = 3; fields >> field && index <= 15; ++index) {
            if (index == 14 || index == 15)
                ticks += std::stod(field);
        }
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // The child's peak resident set in bytes once it ends within `timeout`.
    std::optional<double> waitForExit(std::chrono::milliseconds timeout)
    {
        auto deadline = Clock::now() + timeout;
        while (!m_reaped) {
            int status = 0;
            rusage usage {};
            auto reaped = wait4(m_pid, &status, WNOHANG, &usage);
            if (reaped == m_pid) {
                m_reaped = true;
                return static_cast<double>(usage.ru_maxrss) * 1024;
            }
            if (reaped < 0 || Clock::now() > deadline)
                return std::nullopt;
            usleep(2000);
        }
        return std::nullopt;
    }

private:
    static void closeBoth(int (&ends)[2])
    {
        close(ends[0]);
        close(ends[1]);
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    bool m_reaped = false;
    Clock::time_point m_started;
    std::string m_unread;
    std::string m_lastRead;
};

} // namespace bench
