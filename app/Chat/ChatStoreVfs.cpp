#include "Chat/ChatStoreVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace zelmora {

namespace {

// The log's layout, SQLite's file format: a 32-byte header, then frames of a 24-byte header and a
// page. The second field of a frame header, the database's size in pages after the commit, is zero
// except in a transaction's commit frame, the last frame SQLite writes for it.
constexpr sqlite3_int64 kChatLogHeaderBytes = 32;
constexpr int kChatLogFrameHeaderBytes = 24;
// The most the default layer writes in one call (it takes a write's length modulo 128 KiB). A batch
// of messages takes some forty frames of 4 KiB, so it reaches the file in two writes.
constexpr int kChatLogGatheredBytes = 128 * 1024 - 1;

bool isCommitFrameHeader(const void* data, int bytes, sqlite3_int64 offset)
{
    if (bytes != kChatLogFrameHeaderBytes || offset < kChatLogHeaderBytes)
        return false;
    const auto* pagesAfterCommit = static_cast<const unsigned char*>(data) + 4;
    return (pagesAfterCommit[0] | pagesAfterCommit[1] | pagesAfterCommit[2] | pagesAfterCommit[3]) != 0;
}

// One open write-ahead log: the default layer's file, and the writes gathered in front of it.
class GatheredChatLog {
public:
    // Null when there is no memory to gather into.
    static std::unique_ptr<GatheredChatLog> create(sqlite3_file* file)
    {
        std::unique_ptr<char[]> room(new (std::nothrow) char[kChatLogGatheredBytes]);
        if (!room)
            return nullptr;
        return std::unique_ptr<GatheredChatLog>(new (std::nothrow) GatheredChatLog(file, std::move(room)));
    }

    sqlite3_file* file() const { return m_file; }

    int write(const void* data, int bytes, sqlite3_int64 offset)
    {
        bool completesCommit = std::exchange(m_commitPageNext, isCommitFrameHeader(data, bytes, offset));
        bool follows = m_gathered == 0 || offset == m_offset + m_gathered;
        if (!follows || bytes > kChatLogGatheredBytes - m_gathered) {
            if (int result = writeGathered(); result != SQLITE_OK)
                return result;
        }
        if (bytes > kChatLogGatheredBytes)
            return m_file->pMethods->xWrite(m_file, data, bytes, offset);
        if (m_gathered == 0)
            m_offset = offset;
        std::memcpy(m_room.get() + m_gathered, data, static_cast<std::size_t>(bytes));
        m_gathered += bytes;
        // Other connections learn of the commit once this returns: its frames must be in the file.
        return completesCommit ? writeGathered() : SQLITE_OK;
    }

    int writeGathered()
    {
        if (m_gathered == 0)
            return SQLITE_OK;
        int gathered = std::exchange(m_gathered, 0);
        return m_file->pMethods->xWrite(m_file, m_room.get(), gathered, m_offset);
    }

private:
    GatheredChatLog(sqlite3_file* file, std::unique_ptr<char[]> room)
        : m_file(file)
        , m_room(std::move(room))
    {
    }

    sqlite3_file* m_file;
    std::unique_ptr<char[]> m_room;
    int m_gathered = 0;
    sqlite3_int64 m_offset = 0;
    bool m_commitPageNext = false;
};

// What SQLite holds for a log; the default layer's file follows it in the same memory.
struct ChatLogHandle {
    sqlite3_file base;
    GatheredChatLog* log;
};

GatheredChatLog& gatheredLogOf(sqlite3_file* handle)
{
    return *reinterpret_cast<ChatLogHandle*>(handle)->log;
}

int closeGatheredLog(sqlite3_file* handle)
{
    std::unique_ptr<GatheredChatLog> log(&gatheredLogOf(handle));
    int written = log->writeGathered();
    int closed = log->file()->pMethods->xClose(log->file());
    return written != SQLITE_OK ? written : closed;
}

int writeGatheredLog(sqlite3_file* handle, const void* data, int bytes, sqlite3_int64 offset)
{
    return gatheredLogOf(handle).write(data, bytes, offset);
}

// Any use of the file but a write that follows the last sees what was written before it.
template<auto Method, typename... Arguments>
int afterGathered(sqlite3_file* handle, Arguments... arguments)
{
    auto& log = gatheredLogOf(handle);
    if (int result = log.writeGathered(); result != SQLITE_OK)
        return result;
    return (log.file()->pMethods->*Method)(log.file(), arguments...);
}

template<auto Method>
int askDefaultFile(sqlite3_file* handle)
{
    auto* file = gatheredLogOf(handle).file();
    return (file->pMethods->*Method)(file);
}

const sqlite3_io_methods kGatheredChatLogMethods = {
    1,
    closeGatheredLog,
    afterGathered<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>,
    writeGatheredLog,
    afterGathered<&sqlite3_io_methods::xTruncate, sqlite3_int64>,
    afterGathered<&sqlite3_io_methods::xSync, int>,
    afterGathered<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
    afterGathered<&sqlite3_io_methods::xLock, int>,
    afterGathered<&sqlite3_io_methods::xUnlock, int>,
    afterGathered<&sqlite3_io_methods::xCheckReservedLock, int*>,
    afterGathered<&sqlite3_io_methods::xFileControl, int, void*>,
    askDefaultFile<&sqlite3_io_methods::xSectorSize>,
    askDefaultFile<&sqlite3_io_methods::xDeviceCharacteristics>,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

sqlite3_vfs* defaultVfsOf(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int openChatStoreFile(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* base = defaultVfsOf(vfs);
    auto* handle = reinterpret_cast<ChatLogHandle*>(file);
    auto* inner = reinterpret_cast<sqlite3_file*>(handle + 1);
    auto log = (flags & SQLITE_OPEN_WAL) ? GatheredChatLog::create(inner) : nullptr;
    // Other files, and a log when memory is short, are the default layer's in the memory SQLite gave.
    if (!log)
        return base->xOpen(base, name, file, flags, outFlags);
    handle->base.pMethods = nullptr;
    int result = base->xOpen(base, name, inner, flags, outFlags);
    if (result != SQLITE_OK) {
        if (inner->pMethods) // A file given methods is closed even when its open failed.
            inner->pMethods->xClose(inner);
        return result;
    }
    handle->log = log.release();
    handle->base.pMethods = &kGatheredChatLogMethods;
    return SQLITE_OK;
}

sqlite3_vfs chatStoreVfsOver(sqlite3_vfs* base)
{
    sqlite3_vfs vfs {};
    vfs.iVersion = std::min(base->iVersion, 2);
    vfs.szOsFile = static_cast<int>(sizeof(ChatLogHandle)) + base->szOsFile;
    vfs.mxPathname = base->mxPathname;
    vfs.zName = "zelmora-chat-store";
    vfs.pAppData = base;
    vfs.xOpen = openChatStoreFile;
    vfs.xDelete = [](sqlite3_vfs* v, const char* path, int syncFolder) {
        return defaultVfsOf(v)->xDelete(defaultVfsOf(v), path, syncFolder);
    };
    vfs.xAccess = [](sqlite3_vfs* v, const char* path, int flags, int* result) {
        return defaultVfsOf(v)->xAccess(defaultVfsOf(v), path, flags, result);
    };
    vfs.xFullPathname = [](sqlite3_vfs* v, const char* path, int size, char* out) {
        return defaultVfsOf(v)->xFullPathname(defaultVfsOf(v), path, size, out);
    };
    vfs.xDlOpen = [](sqlite3_vfs* v, const char* path) { return defaultVfsOf(v)->xDlOpen(defaultVfsOf(v), path); };
    vfs.xDlError = [](sqlite3_vfs* v, int size, char* out) { defaultVfsOf(v)->xDlError(defaultVfsOf(v), size, out); };
    vfs.xDlSym = [](sqlite3_vfs* v, void* library, const char* symbol) {
        return defaultVfsOf(v)->xDlSym(defaultVfsOf(v), library, symbol);
    };
    vfs.xDlClose = [](sqlite3_vfs* v, void* library) { defaultVfsOf(v)->xDlClose(defaultVfsOf(v), library); };
    vfs.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
        return defaultVfsOf(v)->xRandomness(defaultVfsOf(v), size, out);
    };
    vfs.xSleep = [](sqlite3_vfs* v, int microseconds) {
        return defaultVfsOf(v)->xSleep(defaultVfsOf(v), microseconds);
    };
    vfs.xCurrentTime = [](sqlite3_vfs* v, double* now) { return defaultVfsOf(v)->xCurrentTime(defaultVfsOf(v), now); };
    vfs.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
        return defaultVfsOf(v)->xGetLastError(defaultVfsOf(v), size, out);
    };
    vfs.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* now) {
        return defaultVfsOf(v)->xCurrentTimeInt64(defaultVfsOf(v), now);
    };
    return vfs;
}

} // namespace

const char* ChatStoreVfs::name()
{
    static const char* const registered = []() -> const char* {
        static sqlite3_vfs vfs;
        auto* base = sqlite3_vfs_find(nullptr);
        if (!base)
            return nullptr;
        vfs = chatStoreVfsOver(base);
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : nullptr;
    }();
    return registered;
}

} // namespace zelmora
