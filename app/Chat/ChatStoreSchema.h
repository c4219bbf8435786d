#pragma once

// The three tables of the chat store (chat_log, chat_friend, config) and what a file must offer
// before the store works on it. A missing table is created, keeping the rows of the others. A
// present one must be a table (not a view or an index of that name, nor a virtual or rowid-less
// table) that has every column the store's statements name, under any declared type
// and in any order, with extra columns allowed as long as an insert that leaves them out can
// succeed. Its CREATE text is never compared: a file made by the same scripts in another tool
// fits. In chat_log, `pk` must be the row id, since an insert reads the new row's key from it. In
// config, (key, user) must be a unique key (a primary key or a unique index, not partial, of just
// those columns), since a value set replaces the one before it by that key. chat_log gets an index
// of (friendUid, msgId) when it has none of that name.

#include "kit/foundation/Result.h"

struct sqlite3;

namespace zelmora {

class ChatStoreSchema {
public:
    // The code of the error that says a file does not fit: it is set aside like a damaged one.
    static constexpr int kDoesNotFit = -2;

    // Creates the missing tables and checks the present ones. SQLite's own failures keep SQLite's
    // code.
    static kit::Status fit(sqlite3* database);
};

} // namespace zelmora
