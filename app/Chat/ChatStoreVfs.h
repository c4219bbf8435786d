#pragma once

// The file layer the chat store opens its file through: SQLite's default one, but for the
// write-ahead log, whose writes are gathered and handed on together. SQLite puts each page of a
// commit into the log in two writes (frame header, then page): a batch of messages touches some forty
// pages, and its eighty system calls cost more than copying the pages does. Here the writes that
// follow one another in the log are kept in memory (up to the 128 KiB the default layer writes at
// once) and written together when the commit's last frame is complete, which is before the commit is
// published to other connections and before it returns.
// So a committed transaction is in the file as it was without this layer, and syncs come at the same
// points: any other use of the log (a read, a sync, a size, a truncation, a write elsewhere in it, a
// file control, its close) first writes what is gathered, and so does a transaction too large to
// keep. The database file and every other file are the default layer's own, untouched.

namespace zelmora {

class ChatStoreVfs {
public:
    // The name to open the store's connections with (sqlite3_open_v2), registered at the first call;
    // null, which is the default layer, if it cannot be registered.
    static const char* name();
};

} // namespace zelmora
