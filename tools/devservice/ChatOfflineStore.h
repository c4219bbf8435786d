#pragma once

// Chat messages kept for members who were not connected when they were sent, in the stand-in's
// database, until the member asks for them (cmd 62). Each is the message part of a chat frame
// ("chatmsg", "msgid", "msgtype", ...) with its sender and time.

#include "tools/devservice/Database.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <vector>

namespace devservice {

class ChatOfflineStore {
public:
    struct Message {
        std::int64_t from = 0;
        std::int64_t sentAt = 0; // Seconds since 1970.
        kit::Value data;
    };

    explicit ChatOfflineStore(Database& database)
        : m_database(database)
    {
    }

    // Creates the table; answers whether it was new (a new data folder, or one from before chat).
    kit::Result<bool> prepare();
    bool add(std::int64_t to, const Message& message);
    // Every message kept for `to`, oldest first; they are no longer kept afterwards.
    std::vector<Message> take(std::int64_t to);

private:
    Database& m_database;
};

} // namespace devservice
