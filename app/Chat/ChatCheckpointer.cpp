#include "Chat/ChatCheckpointer.h"

#include "kit/foundation/Log.h"

#include <sqlite3.h>

#include <string>
#include <utility>

namespace zelmora {

ChatCheckpointer::ChatCheckpointer(std::shared_ptr<kit::DispatchQueue> queue)
    : m_queue(std::move(queue))
{
}

ChatCheckpointer::~ChatCheckpointer()
{
    stop();
}

void ChatCheckpointer::start(sqlite3* writer, const std::filesystem::path& path)
{
    stop();
    m_writer = writer;
    m_path = path;
    // Replaces SQLite's own hook, the one that checkpoints at the commit.
    sqlite3_wal_hook(writer, &ChatCheckpointer::logGrew, this);
}

void ChatCheckpointer::stop()
{
    if (!m_writer)
        return;
    sqlite3_wal_hook(m_writer, nullptr, nullptr);
    m_writer = nullptr;
    // Runs after the checkpoint queued last, if any.
    m_queue->sync([this] { closeOwnConnection(); });
    m_queued = false;
    m_lastLogPages = 0;
    m_pagesSinceCheckpoint = 0;
}

int ChatCheckpointer::logGrew(void* self, sqlite3*, const char*, int pages)
{
    static_cast<ChatCheckpointer*>(self)->noteLog(pages);
    return SQLITE_OK;
}

void ChatCheckpointer::noteLog(int pages)
{
    // A log shorter than at the last commit was started afresh, its pages all new.
    m_pagesSinceCheckpoint += pages >= m_lastLogPages ? pages - m_lastLogPages : pages;
    m_lastLogPages = pages;
    // Pages keep counting while a checkpoint is under way; the next commit after it queues another.
    if (m_pagesSinceCheckpoint < kPagesPerCheckpoint || m_queued.exchange(true))
        return;
    m_pagesSinceCheckpoint = 0;
    m_queue->async([this] {
        checkpoint();
        m_queued = false;
    });
}

void ChatCheckpointer::checkpoint()
{
    if (!m_own && !openOwnConnection())
        return;
    if (sqlite3_wal_checkpoint_v2(m_own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK)
        kit::log::warning(std::string("chat store: checkpoint failed: ") + sqlite3_errmsg(m_own));
}

bool ChatCheckpointer::openOwnConnection()
{
    int result = sqlite3_open_v2(m_path.c_str(), &m_own, SQLITE_OPEN_READWRITE, nullptr);
    // A connection finds the log at its first read; until then it has nothing to checkpoint.
    if (result == SQLITE_OK)
        result = sqlite3_exec(m_own, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK)
        return true;
    kit::log::warning(std::string("chat store: the checkpoints' connection cannot open: ")
        + (m_own ? sqlite3_errmsg(m_own) : sqlite3_errstr(result)));
    closeOwnConnection();
    return false;
}

void ChatCheckpointer::closeOwnConnection()
{
    // Not the last connection to the file: closing leaves the log to the writer's.
    sqlite3_close(m_own);
    m_own = nullptr;
}

} // namespace zelmora
