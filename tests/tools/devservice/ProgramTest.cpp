/*
 * Starts the built service as a child process and checks it from outside, through its standard
 * output, an HTTP request and its exit status. The ready line has to be read first, because it
 * carries the addresses the request needs.
 */
#include "kit/foundation/Value.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// The program as a script starts it: its first line on standard output says where it listens.
class RunningProgram {
public:
    explicit RunningProgram(std::vector<std::string> arguments)
    {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        // The program path becomes argv[0]. It must be inserted before the pointers are collected,
        // since inserting moves the strings and would leave earlier pointers dangling.
        arguments.insert(arguments.begin(), ZELMORA_DEVSERVICE_PROGRAM);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // While this process held a write end open, readLine would never see the end of the output
        // after the child had gone.
        close(pipeEnds[1]);
        m_output = fdopen(pipeEnds[0], "r");
    }

    // Kills and collects a child that is still running, for instance when a failed ASSERT leaves
    // the test early. The check on m_pid matters, because kill with -1 would signal every process
    // the user may signal.
    ~RunningProgram()
    {
        if (m_pid > 0)
            kill(m_pid, SIGKILL);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        if (m_output)
            fclose(m_output);
    }

    std::string readLine()
    {
        std::string line;
        // The character stays an int so that the byte 0xFF is not mistaken for EOF. At the end of
        // output the text read so far is returned, possibly empty.
        for (int c; (c = fgetc(m_output)) != EOF && c != '\n';)
            line += static_cast<char>(c);
        return line;
    }

    // Call this before the exit status has been collected, since m_pid is -1 from then on.
    int terminate()
    {
        kill(m_pid, SIGTERM);
        return exitStatus();
    }

    // The exit status, or -1 when the program does not end within ten seconds.
    int exitStatus()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG makes waitpid return 0 while the child runs, so the loop can keep to its
            // deadline. After a timeout m_pid keeps its value and the destructor ends the child.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // Waits for a process, not a timer.
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
};

} // namespace

TEST(DevServiceProgram, printsWhereItListensServesAndStopsOnSigterm)
{
    auto data = std::filesystem::temp_directory_path() / ("devservice-program-" + std::to_string(getpid()));
    {
        // The inner scope ends the program before its data directory is removed below.
        RunningProgram program({ "--data", data.string(), "--demo-password", "pass4321" });
        auto ready = kit::parseJson(program.readLine());
        ASSERT_TRUE(ready && ready->is_object());
        EXPECT_EQ((*ready)["event"], "ready");
        EXPECT_EQ((*ready)["demoAccount"], "demo@zelmora.local");
        EXPECT_EQ((*ready)["demoPassword"], "pass4321");
        EXPECT_EQ((*ready)["demoLocation"], "39.9288,116.4164") << "where run.sh starts the client";
        for (const char* host : { "api", "geo", "web", "mobileWeb" }) {
            SCOPED_TRACE(host);
            auto port = (*ready)["ports"][host].get<int>();
            EXPECT_GT(port, 0);
            EXPECT_EQ((*ready)[host], "http://127.0.0.1:" + std::to_string(port));
        }
        httplib::Client api((*ready)["api"].get<std::string>());
        auto reply = api.Get("/photo/http_empack_list.php");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        // A status of 0 shows that the program handled SIGTERM itself; death by the signal would
        // give -1.
        EXPECT_EQ(program.terminate(), 0);
    }
    RunningProgram help({ "--help" });
    EXPECT_EQ(help.readLine().rfind("Usage: zelmora-devservice", 0), 0u);
    EXPECT_EQ(help.exitStatus(), 0);
    std::filesystem::remove_all(data);
}
