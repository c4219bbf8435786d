/*
 * Checks file operations on a real folder under the test platform's root. The core is the atomic
 * write: bytes go to a temporary beside the target, which a rename then puts in place, so a reader
 * meets the old file or the new one, not a mixture. Failures are forced with a file-size limit in
 * a child process and with a folder standing at the target. The remaining tests cover modes,
 * listing order, moving, removing and modification times.
 */
#include "kit/foundation/FileManager.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kit::FileManager;
namespace fs = std::filesystem;

namespace {

struct FileManagerTest : ::testing::Test {
    kit::testing::PlatformReset platform;
    // Not created here: the first write makes it, and one test relies on it being absent.
    fs::path dir = platform.root / "files";

    std::vector<std::string> namesIn(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (auto& item : FileManager::listRecursively(folder))
            names.push_back(fs::relative(item, folder).string());
        return names;
    }
    // A failed read becomes a marker text, so a comparison shows it instead of stopping on an
    // error.
    std::string read(const fs::path& path) { return FileManager::readFile(path).valueOr("<unreadable>"); }
};

// Runs `write` in a child process whose file-size limit stops the write after `limit` bytes.
// With SIGXFSZ at its default the child dies mid-write, as on a crash or power cut.
int runWithFileSizeLimit(rlim_t limit, bool dieOnLimit, const std::function<bool()>& write)
{
    // The limit is set in a child because a lowered hard limit cannot be raised again by an
    // ordinary process, and would hinder all later tests.
    pid_t child = ::fork();
    // The child leaves through _exit, so it runs neither the destructors nor the test runner's
    // remaining work, of which it holds a copy.
    if (child == 0) {
        // SIGXFSZ dumps core by default; a zero limit keeps that file from being written.
        rlimit noCore { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &noCore);
        rlimit size { limit, limit };
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::signal(SIGXFSZ, dieOnLimit ? SIG_DFL : SIG_IGN);
        ::_exit(write() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The raw wait status, to be read with WIFSIGNALED, WIFEXITED and their companions.
    return status;
}

} // namespace

TEST_F(FileManagerTest, atomicWriteCreatesFoldersReplacesAndLeavesNoTemporary)
{
    fs::path file = dir / "a" / "b" / "config.dat";
    ASSERT_FALSE(FileManager::writeFileAtomically(file, "first").isError());
    // Six bytes with a zero inside: the write must go by length, not stop at the zero. It also
    // replaces the first file.
    ASSERT_FALSE(FileManager::writeFileAtomically(file, std::string("sec\0nd", 6)).isError());
    EXPECT_EQ(read(file), std::string("sec\0nd", 6));
    EXPECT_EQ(FileManager::fileSize(file), 6u);
    EXPECT_EQ(namesIn(dir), (std::vector<std::string> { "a", "a/b", "a/b/config.dat" }));
}

TEST_F(FileManagerTest, aWriteThatMayNotMakeItsFolderFailsWithoutOne)
{
    fs::path file = dir / "cache" / "f";
    auto written = FileManager::writeFileAtomically(file, "x", kit::FileProtection::Default, kit::MissingFolder::Fail);
    ASSERT_TRUE(written.isError());
    EXPECT_EQ(written.error().code, ENOENT);
    // Not even the parent was made, so the refusal comes before any folder is created.
    EXPECT_FALSE(FileManager::fileExists(dir));
    ASSERT_FALSE(FileManager::createDirectory(file.parent_path()).isError());
    EXPECT_FALSE(
        FileManager::writeFileAtomically(file, "x", kit::FileProtection::Default, kit::MissingFolder::Fail).isError());
    EXPECT_EQ(read(file), "x");
}

TEST_F(FileManagerTest, aWriteKilledHalfwayLeavesTheOldFileWhole)
{
    fs::path file = dir / "zmlogin.dat";
    ASSERT_FALSE(FileManager::writeFileAtomically(file, "old contents").isError());
    // 1 MiB against a limit of 4096 bytes, so the write is sure to break off after it has begun.
    std::string big(1 << 20, 'x');

    int status = runWithFileSizeLimit(4096, true, [&] { return !FileManager::writeFileAtomically(file, big).isError(); });
    ASSERT_TRUE(WIFSIGNALED(status));
    // Confirms that the child died of the limit and not of some other fault, which would prove
    // nothing about a write cut short.
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(read(file), "old contents");

    // The same failure when the process survives it: reported, and the partial temporary removed.
    status = runWithFileSizeLimit(4096, false, [&] { return !FileManager::writeFileAtomically(file, big).isError(); });
    ASSERT_TRUE(WIFEXITED(status));
    // With the signal ignored the write fails with an error instead, and the child turns that into
    // exit code 1.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read(file), "old contents");
    auto names = namesIn(dir);
    EXPECT_EQ(std::count(names.begin(), names.end(), "zmlogin.dat"), 1);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](auto& n) { return n.find(".tmp-") != std::string::npos; }),
        1); // Only the killed writer's temporary is left; the surviving one cleaned up after itself.
}

TEST_F(FileManagerTest, aFailedRenameKeepsTheTargetAndRemovesTheTemporary)
{
    fs::path target = dir / "busy";
    // Writing "inside" makes "busy" a folder with contents, which a rename cannot replace with a
    // file.
    ASSERT_FALSE(FileManager::writeFileAtomically(target / "inside", "kept").isError());
    EXPECT_TRUE(FileManager::writeFileAtomically(target, "bytes").isError()); // A non-empty folder cannot be replaced.
    // The exact listing also shows that no temporary stayed beside the folder.
    EXPECT_EQ(namesIn(dir), (std::vector<std::string> { "busy", "busy/inside" }));
    EXPECT_EQ(read(target / "inside"), "kept");
}

TEST_F(FileManagerTest, protectionDecidesTheModeFromTheStart)
{
    // Fixed so that the result does not depend on the caller's mask: the usual 0666 without the
    // bits of 022 gives 0644. It is process-wide, so the old one is put back after the writes.
    mode_t old = ::umask(022);
    ASSERT_FALSE(FileManager::writeFileAtomically(dir / "secret", "s", kit::FileProtection::OwnerOnly).isError());
    ASSERT_FALSE(FileManager::writeFileAtomically(dir / "plain", "p").isError());
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "secret").c_str(), &info), 0);
    // The mask 0777 drops the file-type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir / "plain").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FileManagerTest, listingPutsFoldersBeforeTheirContents)
{
    // Written out of order on purpose, so the sorted listing cannot be an accident of creation
    // order.
    for (const char* name : { "b/z.txt", "a.txt", "b/c/d.txt", "b/a.txt" })
        ASSERT_FALSE(FileManager::writeFileAtomically(dir / name, name).isError());
    ASSERT_FALSE(FileManager::createDirectory(dir / "empty").isError());
    EXPECT_EQ(namesIn(dir),
        (std::vector<std::string> { "a.txt", "b", "b/a.txt", "b/c", "b/c/d.txt", "b/z.txt", "empty" }));
    // A missing folder lists as empty and is not an error.
    EXPECT_TRUE(FileManager::listRecursively(dir / "missing").empty());
}

TEST_F(FileManagerTest, moveAndRemoveFollowThePlatform)
{
    ASSERT_FALSE(FileManager::writeFileAtomically(dir / "from/f", "1").isError());
    ASSERT_FALSE(FileManager::writeFileAtomically(dir / "to", "2").isError());

    EXPECT_TRUE(FileManager::moveItem(dir / "from", dir / "to").isError()); // Never replaces.
    EXPECT_TRUE(FileManager::moveItem(dir / "nothing", dir / "else").isError());
    ASSERT_FALSE(FileManager::moveItem(dir / "from", dir / "moved").isError());
    // Moving a folder takes its contents along.
    EXPECT_EQ(read(dir / "moved/f"), "1");

    ASSERT_FALSE(FileManager::removeItem(dir / "moved").isError()); // A whole tree.
    EXPECT_FALSE(FileManager::fileExists(dir / "moved"));
    // Removing what is already gone is an error, so a caller that does not mind must ignore it.
    EXPECT_TRUE(FileManager::removeItem(dir / "moved").isError());
    EXPECT_TRUE(FileManager::createDirectory(dir / "to").isError()); // A file is in the way.
    EXPECT_TRUE(FileManager::readFile(dir / "nothing").isError());
    // A folder can be opened for reading on Linux, but it has no bytes to give, so this must come
    // back as an error too.
    EXPECT_TRUE(FileManager::readFile(dir).isError());
}

TEST_F(FileManagerTest, modificationDateIsWallTimeWithFractions)
{
    fs::path file = dir / "stamp";
    EXPECT_FALSE(FileManager::modificationDate(file));
    ASSERT_FALSE(FileManager::writeFileAtomically(file, "x").isError());
    // Access time and modification time, in that order. 250000000 ns is a quarter of a second,
    // which a double holds exactly beside 1700000000.
    timespec times[2] = { { 1700000000, 250000000 }, { 1700000000, 250000000 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_DOUBLE_EQ(*FileManager::modificationDate(file), 1700000000.25);
}
