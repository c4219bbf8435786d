#pragma once

// Folds the chat store's write-ahead log back into its file off the writing thread. SQLite would
// checkpoint at the commit that takes the log past 1000 pages, on the thread that commits (the main
// thread), syncing the log and the file there. Here the writer's connection never checkpoints
// itself: after each commit it counts the pages the log took, and once they pass the same 1000 it
// hands a passive checkpoint to a serial queue, run there on a connection of the queue's own. The log
// is synced and copied at the same points as before, so a power cut loses no more; a checkpoint
// never takes the writer's lock, so the writer goes on meanwhile. While a burst of writes keeps the
// log ahead of its copy, the log grows past its usual size; the first write after the copy caught up
// starts it afresh.
//
// start and stop run on the writer's thread; stop waits for the checkpoint under way, if any.

#include "kit/foundation/DispatchQueue.h"

#include <atomic>
#include <filesystem>
#include <memory>

struct sqlite3;

namespace zelmora {

class ChatCheckpointer {
public:
    // SQLite's own threshold (its wal_autocheckpoint default).
    static constexpr int kPagesPerCheckpoint = 1000;

    // `queue` must be serial; checkpoints run there.
    explicit ChatCheckpointer(std::shared_ptr<kit::DispatchQueue> queue);
    ~ChatCheckpointer();
    ChatCheckpointer(const ChatCheckpointer&) = delete;
    ChatCheckpointer& operator=(const ChatCheckpointer&) = delete;

    // Takes over the checkpoints of `writer`, a connection to the file at `path`.
    void start(sqlite3* writer, const std::filesystem::path& path);
    // Gives them back, once the checkpoint under way has ended and the queue's connection closed: a
    // close of the writer's connection then checkpoints the log and removes it, as the last one does.
    void stop();

private:
    static int logGrew(void* self, sqlite3* writer, const char* database, int pages);
    void noteLog(int pages);
    void checkpoint();
    bool openOwnConnection();
    void closeOwnConnection();

    std::shared_ptr<kit::DispatchQueue> m_queue;
    // The writer's thread only.
    sqlite3* m_writer = nullptr;
    int m_lastLogPages = 0;
    int m_pagesSinceCheckpoint = 0;
    // The queue's only, but for `m_path`, set before any checkpoint is queued.
    std::filesystem::path m_path;
    sqlite3* m_own = nullptr;
    // Set by the writer when it queues a checkpoint, cleared by the queue when it ends.
    std::atomic<bool> m_queued { false };
};

} // namespace zelmora
