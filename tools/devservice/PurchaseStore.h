#pragma once

// The stand-in's side of store purchases: the pre-order codes it handed out, the store
// transactions it has credited (each at most once), the services members bought with their end, and
// the members who took their free read-mail stamp.

#include "tools/devservice/Database.h"

#include "kit/foundation/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace devservice {

struct HeldService {
    int serviceId = 0;
    std::int64_t expiresAt = 0; // Seconds since 1970.
};

class PurchaseStore {
public:
    explicit PurchaseStore(Database& database)
        : m_database(database)
    {
    }

    kit::Status prepare();

    bool addPreOrder(std::string_view code, std::int64_t uid, std::string_view productId, std::int64_t at);
    bool hasPreOrder(std::string_view code, std::int64_t uid, std::string_view productId);
    // False when the transaction was credited before.
    bool creditOnce(std::string_view transactionId, std::int64_t uid, std::string_view productId, std::int64_t at);
    // Extends the service from its current end, or from `now` when it has none or it has ended.
    bool extendService(std::int64_t uid, int serviceId, std::int64_t now, int days);
    std::vector<HeldService> services(std::int64_t uid, std::int64_t now);
    // False when the member took it before.
    bool takeFreeReadMailStamp(std::int64_t uid, std::int64_t at);
    bool hasFreeReadMailStamp(std::int64_t uid);

private:
    Database& m_database;
};

} // namespace devservice
