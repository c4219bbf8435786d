#include "Chat/ChatCheckpointer.h"
#include "Chat/ChatDataBase.h"

#include "tests/Common/ShareDataFixture.h"

#include "kit/foundation/DispatchQueue.h"

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace zelmora;

namespace {

// Keeps a serial queue busy until destroyed, so that work queued meanwhile waits.
class HeldQueue {
public:
    explicit HeldQueue(kit::DispatchQueue& queue)
    {
        queue.async([held = m_release.get_future().share()] { held.wait(); });
    }
    ~HeldQueue() { release(); }
    HeldQueue(const HeldQueue&) = delete;
    HeldQueue& operator=(const HeldQueue&) = delete;

    void release()
    {
        if (!m_released)
            m_release.set_value();
        m_released = true;
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

// Messages of forty partners, a hundred a batch, as an offline frame brings them: a batch puts some
// twenty pages into the log, so that about 46 batches pass the checkpoint threshold.
class CheckpointedStoreTest : public zelmora::testing::ShareDataFixture {
protected:
    CheckpointedStoreTest() { signIn(7001); }

    std::size_t insertBatches(int count)
    {
        std::size_t stored = 0;
        for (int batch = 0; batch < count; ++batch) {
            std::vector<std::shared_ptr<ChatMessage>> messages;
            for (int index = 0; index < 100; ++index, ++m_written) {
                auto message = std::make_shared<ChatMessage>();
                message->msgId = std::to_string(1767225600000000 + m_written);
                message->friendUid = 1000 + static_cast<uint32_t>(m_written % 40);
                message->createdAt = 1767225600 + m_written;
                message->content = "Hello there, this is message number " + std::to_string(m_written);
                messages.push_back(std::move(message));
            }
            stored += store.insertChatMsgs(messages);
        }
        return stored;
    }

    static std::uintmax_t sizeOf(const std::filesystem::path& file)
    {
        std::error_code missing;
        auto size = std::filesystem::file_size(file, missing);
        return missing ? 0 : size;
    }
    std::uintmax_t fileSize() const { return sizeOf(ChatDataBase::storePath()); }
    std::uintmax_t logSize() const { return sizeOf(ChatDataBase::storePath().string() + "-wal"); }
    // The pages a log of this size holds at most, each with its frame header.
    static std::uintmax_t pagesIn(std::uintmax_t logSize) { return logSize / (4096 + 24); }

    int storedCount()
    {
        int count = 0;
        for (uint32_t partner = 1000; partner < 1040; ++partner)
            count += store.numberOfChatMsgFrom(partner);
        return count;
    }

    void waitForCheckpoints()
    {
        queue->sync([] {});
    }

    std::shared_ptr<kit::DispatchQueue> queue = kit::DispatchQueue::createSerial("test checkpoints");
    ChatDataBase store { queue };
    int m_written = 0;
};

} // namespace

TEST_F(CheckpointedStoreTest, theLogIsCopiedOnTheQueueNotAtTheWritersCommit)
{
    ASSERT_TRUE(store.openDB());
    HeldQueue held(*queue);
    auto before = fileSize();

    ASSERT_EQ(insertBatches(60), 6000u);
    EXPECT_EQ(fileSize(), before); // The writer copied nothing into the file itself.
    EXPECT_GT(pagesIn(logSize()), std::uintmax_t { ChatCheckpointer::kPagesPerCheckpoint });

    held.release();
    waitForCheckpoints();
    EXPECT_GT(fileSize(), before + 100 * 4096);
    EXPECT_EQ(storedCount(), 6000);
}

TEST_F(CheckpointedStoreTest, aLogTheCheckpointsKeepUpWithStaysAtItsUsualSize)
{
    ASSERT_TRUE(store.openDB());
    for (int round = 0; round < 100; ++round) {
        ASSERT_EQ(insertBatches(1), 100u);
        waitForCheckpoints();
    }
    // Started afresh after each copy: a threshold's worth and a batch, not the hundred batches' 2000.
    EXPECT_LT(pagesIn(logSize()), std::uintmax_t { ChatCheckpointer::kPagesPerCheckpoint + 200 });
    EXPECT_GT(fileSize(), std::uintmax_t { 200 * 4096 });
    EXPECT_EQ(storedCount(), 10000);
}

TEST_F(CheckpointedStoreTest, closingWhileACheckpointRunsKeepsEveryMessageAndFoldsTheLogIn)
{
    int written = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(store.openDB());
        // A checkpoint is queued a few batches before the close, which meets it running or ended.
        written += static_cast<int>(insertBatches(48 + 2 * round));
        store.closeDB();
        EXPECT_FALSE(std::filesystem::exists(ChatDataBase::storePath().string() + "-wal"));
        ASSERT_TRUE(store.openDB());
        EXPECT_EQ(storedCount(), written);
        store.closeDB();
    }
}
