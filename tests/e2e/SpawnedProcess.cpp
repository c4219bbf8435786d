/*
 * Runs a child program over two pipes and collects what it prints in m_output. readSome() is the
 * one place that reads the pipe; readUntil(), takeOutput() and waitForExit() are loops around it
 * with their own stopping rules. A positive m_pid means a child that has not been reaped yet, and
 * -1 in a descriptor means that end is closed.
 */
#include "tests/e2e/SpawnedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Stops at zero because poll() takes a negative timeout as a wait without limit.
std::chrono::milliseconds remaining(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

} // namespace

SpawnedProcess::SpawnedProcess(std::vector<std::string> arguments, const std::filesystem::path& errorFile)
{
    int inputPipe[2];
    int outputPipe[2];
    // With O_CLOEXEC the child keeps only the copies made by dup2 below. If it inherited the write
    // end of its own input as well, closeInput() would never give it an end of file.
    if (pipe2(inputPipe, O_CLOEXEC) != 0 || pipe2(outputPipe, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, which must stay unchanged until the spawn
    // returns. The list has to end with a null pointer.
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so the first argument must be a path to the program.
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here too: while this process held the write end of the output
    // pipe, read() would never report the end of the output.
    close(inputPipe[0]);
    close(outputPipe[1]);
    m_input = inputPipe[1];
    m_outputFd = outputPipe[0];
    // A program that ended must not take the test down with SIGPIPE on the next command.
    signal(SIGPIPE, SIG_IGN);
}

SpawnedProcess::~SpawnedProcess()
{
    // A reaped child has m_pid at -1, so a process that has since been given the same id is not
    // killed.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    closeInput();
    if (m_outputFd >= 0)
        close(m_outputFd);
}

bool SpawnedProcess::writeLine(const std::string& line)
{
    std::string text = line + "\n";
    size_t written = 0;
    // write() may take only part of the text, so the loop goes on from what was accepted; an
    // interrupted call adds nothing and is tried again.
    while (m_input >= 0 && written < text.size()) {
        auto count = write(m_input, text.data() + written, text.size() - written);
        if (count < 0 && errno != EINTR)
            return false;
        written += count > 0 ? size_t(count) : 0;
    }
    return m_input >= 0;
}

void SpawnedProcess::closeInput()
{
    if (m_input >= 0)
        close(m_input);
    m_input = -1;
}

// False means the output has ended. A wait that passes without data still returns true, so callers
// must watch their own deadline.
bool SpawnedProcess::readSome(std::chrono::milliseconds wait)
{
    if (m_outputFd < 0)
        return false;
    pollfd ready { m_outputFd, POLLIN, 0 };
    if (poll(&ready, 1, int(wait.count())) <= 0)
        return true;
    char buffer[4096];
    auto count = read(m_outputFd, buffer, sizeof buffer);
    if (count <= 0) {
        close(m_outputFd);
        m_outputFd = -1;
        return false;
    }
    m_output.append(buffer, size_t(count));
    return true;
}

bool SpawnedProcess::readUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    // The condition is tested before the first read, so text already collected can satisfy it
    // without waiting, and once more after the last read.
    while (!done(m_output)) {
        if (Clock::now() >= deadline || !readSome(remaining(deadline)))
            return done(m_output);
    }
    return true;
}

bool SpawnedProcess::readUntilContains(const std::string& marker, std::chrono::milliseconds timeout)
{
    return readUntil([&marker](const std::string& text) { return text.find(marker) != std::string::npos; }, timeout);
}

std::string SpawnedProcess::takeOutput()
{
    // Whatever has already arrived belongs to what came before.
    while (m_outputFd >= 0) {
        pollfd ready { m_outputFd, POLLIN, 0 };
        if (poll(&ready, 1, 0) <= 0 || !readSome(std::chrono::milliseconds(0)))
            break;
    }
    return std::exchange(m_output, std::string());
}

int SpawnedProcess::waitForExit(std::chrono::milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    while (m_pid > 0) {
        int status = 0;
        // WNOHANG returns at once while the child runs. Once it is reaped, clearing m_pid keeps
        // the other methods from signalling or waiting for it again.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (Clock::now() >= deadline)
            return -1;
        // Drains the output meanwhile, so that a program writing at its end is not blocked on a full pipe.
        if (m_outputFd < 0 || !readSome(std::chrono::milliseconds(20)))
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // Waits for a process, not a timer.
    }
    return -1;
}

int SpawnedProcess::terminate(std::chrono::milliseconds timeout)
{
    if (m_pid > 0)
        kill(m_pid, SIGTERM);
    // A -1 may mean a timeout or a death by signal; m_pid tells them apart, as it stays positive
    // only after a timeout.
    int status = waitForExit(timeout);
    // A program slow to end on a loaded machine is ended for certain: the caller removes its folder next.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    return status;
}

} // namespace e2e
