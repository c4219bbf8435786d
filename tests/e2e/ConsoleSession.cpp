/*
 * Drives the program through its standard input and output. The constructor starts it with its own
 * storage root and the service's addresses; command sends one line and keeps the answer, and the
 * tree waits are built on repeated commands. The last answer and the error file together make up
 * the diagnostics.
 */
#include "tests/e2e/ConsoleSession.h"

#include <fstream>
#include <sstream>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// How long one round of waitForTree lets the program run before it looks again.
constexpr const char* kWaitRound = "wait 0.2";
// Longer than the 0.2 seconds the program waits, to leave time for printing the tree.
constexpr std::chrono::milliseconds kRoundAnswer(1500);

} // namespace

std::function<bool(const std::string&)> contains(std::string text)
{
    return [text = std::move(text)](const std::string& answer) { return answer.find(text) != std::string::npos; };
}

std::filesystem::path ConsoleSession::errorsFileOf(const std::filesystem::path& root)
{
    // Placed beside the root, not in it: "/tmp/run1" gives "/tmp/run1.err".
    return root.parent_path() / (root.filename().string() + ".err");
}

ConsoleSession::ConsoleSession(const LocalService& service, const std::filesystem::path& root,
    std::vector<std::string> extra)
    : m_errors(errorsFileOf(root))
{
    std::vector<std::string> arguments { ZELMORA_PROGRAM, "--console", "--root", root.string() };
    for (auto& argument : service.hostArguments())
        arguments.push_back(argument);
    for (auto& argument : extra)
        arguments.push_back(std::move(argument));
    m_process = std::make_unique<SpawnedProcess>(std::move(arguments), m_errors);
}

bool ConsoleSession::command(const std::string& command, const std::function<bool(const std::string&)>& done,
    std::chrono::milliseconds timeout)
{
    // Earlier output is taken away first, so that done judges this command's answer and not an
    // older one.
    m_process->takeOutput();
    // When the line cannot be written, the last answer remains that of the previous command.
    if (!m_process->writeLine(command))
        return false;
    bool answered = m_process->readUntil(done, timeout);
    // Kept after a timeout as well, so a failed test can print what did arrive.
    m_answer = m_process->output();
    return answered;
}

bool ConsoleSession::waitForTree(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    // The deadline is checked only between rounds, so the last round can run past it by up to
    // about 1.5 seconds.
    while (Clock::now() < deadline) {
        if (command(kWaitRound, done, kRoundAnswer))
            return true;
    }
    return false;
}

bool ConsoleSession::waitForTreeContaining(const std::string& text, std::chrono::milliseconds timeout)
{
    return waitForTree(contains(text), timeout);
}

int ConsoleSession::quit()
{
    m_process->writeLine("quit");
    // Closing the input after "quit" also gives the program an end of file, so it is not left
    // waiting for another line.
    m_process->closeInput();
    return m_process->waitForExit(std::chrono::seconds(20));
}

std::string ConsoleSession::errors() const
{
    std::ifstream file(m_errors);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ConsoleSession::memoryMaps() const
{
    std::ifstream file("/proc/" + std::to_string(m_process->pid()) + "/maps");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ConsoleSession::diagnostics() const { return "last answer:\n" + m_answer + "\nzelmora said:\n" + errors(); }

} // namespace e2e
