/*
 * Exercises the keychain through its real files: items are added, found, updated and removed, then
 * read again after Keychain::resetShared() or from a forked process. The fixture captures log
 * output at Debug level, so the last test can search it for secrets. Other tests look at the raw
 * bytes and permission bits on disk. The tests share one Keychain reference, which they go on
 * using after a reset.
 */
#include "kit/foundation/Keychain.h"

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kit::Keychain;

namespace {

const std::string Password = "s3cret-Passw0rd";

struct KeychainTest : ::testing::Test {
    // Declared first, so it is set up before Keychain::shared() is called and torn down after the
    // other members.
    kit::testing::PlatformReset platform;
    Keychain& keychain = Keychain::shared();
    std::vector<std::string> logged;
    Keychain::Item login { "zelmora", "member@example.com", "", "Zelmora", "login", Password };

    KeychainTest()
    {
        // Debug lets the most detailed lines into the capture too; at the usual Info level a
        // secret in a debug line would go unnoticed.
        kit::log::setLevel(kit::log::Level::Debug);
        kit::log::setSink([this](kit::log::Level, std::string_view line) { logged.emplace_back(line); });
    }
    // The sink captures this and writes to logged, so it must be gone before the members are
    // destroyed.
    ~KeychainTest() override
    {
        kit::log::resetSink();
        kit::log::setLevel(kit::log::Level::Info);
    }
    std::string dataOf(const std::optional<Keychain::Item>& item) { return item ? item->data : "<none>"; }
    // A file that can't be read gives an empty text, so a caller that searches for absent text
    // must first check that there are bytes at all.
    std::string bytesOf(const std::filesystem::path& file) { return kit::FileManager::readFile(file).valueOr(""); }
    // Keeps only the permission bits. A failed stat gives 0, which matches none of the expected
    // modes.
    unsigned modeOf(const std::filesystem::path& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
};

// Runs `body` in a forked child and answers its exit code: another process of the same program.
int inChildProcess(const std::function<int()>& body)
{
    pid_t child = ::fork();
    // _exit ends the child without running exit handlers or destructors, so it neither flushes
    // copied output buffers nor cleans up the folder the parent still uses.
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal counts as -1, so a crash can't pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(KeychainTest, itemsRoundTripAcrossInstancesAndProcesses)
{
    ASSERT_FALSE(keychain.add(login).isError());
    Keychain::Item deviceId { "", "", "device-id", "", "", "8D1E-UUID" };
    ASSERT_FALSE(keychain.add(deviceId).isError());

    // Drops what is held in memory, so the lookups below have to come from the files.
    Keychain::resetShared();
    auto found = keychain.find("zelmora", "member@example.com");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->label, "Zelmora");
    EXPECT_EQ(found->description, "login");
    EXPECT_EQ(found->data, Password);
    EXPECT_EQ(dataOf(keychain.findByGeneric("device-id")), "8D1E-UUID");
    EXPECT_EQ(dataOf(keychain.findByService("zelmora")), Password);

    // Failures in the child travel as exit codes, 1 for a wrong read and 2 for a failed update,
    // because test assertions made there would not reach the parent's results.
    int child = inChildProcess([] {
        // The fork copied the parent's memory; without this reset the child could answer from that
        // copy instead of the file.
        Keychain::resetShared();
        auto item = Keychain::shared().find("zelmora", "member@example.com");
        if (!item || item->data != Password)
            return 1;
        item->data = "changed elsewhere";
        return Keychain::shared().update(*item).isError() ? 2 : 0;
    });
    ASSERT_EQ(child, 0);
    // There is no reset here on purpose: the parent must notice by itself that another process has
    // changed the items.
    EXPECT_EQ(dataOf(keychain.find("zelmora", "member@example.com")), "changed elsewhere");

    ASSERT_FALSE(keychain.remove("zelmora", "member@example.com").isError());
    Keychain::resetShared();
    EXPECT_FALSE(keychain.find("zelmora", "member@example.com"));
    EXPECT_EQ(dataOf(keychain.findByGeneric("device-id")), "8D1E-UUID");
}

TEST_F(KeychainTest, duplicatesAndMissingItemsAreReported)
{
    ASSERT_FALSE(keychain.add(login).isError());
    EXPECT_EQ(keychain.add(login).error().code, Keychain::DuplicateItem);

    // Service and account together identify an item, so a changed account makes this a different
    // one that isn't stored yet.
    Keychain::Item other = login;
    other.account = "other@example.com";
    EXPECT_EQ(keychain.update(other).error().code, Keychain::ItemNotFound);
    EXPECT_EQ(keychain.remove("zelmora", "nobody").error().code, Keychain::ItemNotFound);

    // Another member signs in: the item moves to the new account.
    ASSERT_FALSE(keychain.update("zelmora", "member@example.com", other).isError());
    EXPECT_FALSE(keychain.find("zelmora", "member@example.com"));
    EXPECT_EQ(dataOf(keychain.find("zelmora", "other@example.com")), Password);
    // The move has freed the old account, so the same item can be added again. Moving it a second
    // time then collides with the item already at the new account.
    ASSERT_FALSE(keychain.add(login).isError());
    EXPECT_EQ(keychain.update("zelmora", "member@example.com", other).error().code, Keychain::DuplicateItem);
}

TEST_F(KeychainTest, filesAreOwnerOnlyAndTheValueIsNotInThem)
{
    ASSERT_FALSE(keychain.add(login).isError());
    // The update makes the checks below cover a rewritten items file, not just a newly created
    // one.
    Keychain::Item changed = login;
    changed.data = Password + "-2";
    ASSERT_FALSE(keychain.update(changed).isError());

    EXPECT_EQ(modeOf(Keychain::itemsPath()), 0600u);
    EXPECT_EQ(modeOf(Keychain::keyPath()), 0600u);
    EXPECT_EQ(modeOf(Keychain::itemsPath().parent_path()), 0700u);
    for (const auto& file : { Keychain::itemsPath(), Keychain::keyPath() }) {
        std::string bytes = bytesOf(file);
        SCOPED_TRACE(file.string());
        ASSERT_FALSE(bytes.empty());
        // The changed value begins with the old one, so a search for the old one finds both. This
        // works for base64 too: 15 bytes are a multiple of 3, so the encoding has no padding and
        // is a prefix of the longer value's encoding.
        for (const std::string& secret : { Password, kit::digest::base64Encode(Password), kit::digest::hex(Password) })
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    }
    // Just the items and the key may remain; a leftover temporary file from an atomic write would
    // raise the count.
    EXPECT_EQ(kit::FileManager::listRecursively(Keychain::itemsPath().parent_path()).size(), 2u);
}

TEST_F(KeychainTest, damagedFilesAreLeftAloneAndNothingSecretIsLogged)
{
    ASSERT_FALSE(keychain.add(login).isError());
    // Taken before any damage, so that each case can put back a matching pair of items and key.
    std::string goodItems = bytesOf(Keychain::itemsPath());
    std::string goodKey = bytesOf(Keychain::keyPath());

    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string bytes;
    };
    const Case cases[] = {
        { "items not JSON", Keychain::itemsPath(), "{\"items\": [" },
        { "item without data", Keychain::itemsPath(), R"({"items":[{"service":"zelmora"}]})" },
        { "short key", Keychain::keyPath(), "short" },
        { "another device's key", Keychain::keyPath(), std::string(32, 'k') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(c.file, c.bytes).isError());
        // The damaged file is only noticed if the keychain has to read it again.
        Keychain::resetShared();
        EXPECT_FALSE(keychain.find("zelmora", "member@example.com"));
        if (c.file == Keychain::itemsPath()) {
            EXPECT_TRUE(keychain.add(login).isError());
            EXPECT_EQ(bytesOf(c.file), c.bytes); // Nothing is overwritten that might still be recovered.
        }
        // Both files are restored whichever one was damaged, so each case starts from exactly one
        // fault.
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(Keychain::itemsPath(), goodItems, kit::FileProtection::OwnerOnly).isError());
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(Keychain::keyPath(), goodKey, kit::FileProtection::OwnerOnly).isError());
    }
    Keychain::resetShared();
    // The original item is readable again, which shows that the failed lookups and adds did no
    // lasting harm.
    EXPECT_EQ(dataOf(keychain.find("zelmora", "member@example.com")), Password);

    // Without this check the loop below would pass on an empty log and prove nothing.
    EXPECT_FALSE(logged.empty());
    for (const auto& line : logged) {
        EXPECT_EQ(line.find(Password), std::string::npos) << line;
        EXPECT_EQ(line.find("member@example.com"), std::string::npos) << line;
    }
}
