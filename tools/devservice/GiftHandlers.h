#pragma once

// Gifts on the main API host, `/app.php`:
//
// `action=giftsystemnew`: `fun=listtypeandhot` the gift shop (hot gifts in `specialpro`, categories
// in `normalpro`), `fun=getpackageinfo` one pack with its gifts in `data`, `fun=listowngift` the
// member's gift box (`canuse=1`: only what can be given now), `fun=singlesendgift` gives one owned
// gift (`bid`, `pid`) to `toid`, and `fun=buygift` the purchase engine's gift order.
// `action=giftsystem`: `fun=listreceivegift` and `fun=listsendgift`, the gifts received and given,
// ten a page. Every gift has a small and a large picture under `/gifts/`.
//
// The gift box lives in memory per member, seeded with roses and a bomb packet on first use.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace devservice {

class GiftHandlers {
public:
    static constexpr int NOT_OWNED = -2;
    static constexpr int NO_RECEIVER = -3;
    static constexpr int SMALL_GIFT_PIXELS = 128;
    static constexpr int LARGE_GIFT_PIXELS = 384;

    explicit GiftHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);

private:
    struct Owned {
        std::string bid;
        std::string name;
        int protype = 1;
        int isSend = 0;
        std::map<std::string, int> amounts; // pid -> pieces
    };
    struct Given {
        std::int64_t from = 0;
        std::int64_t to = 0;
        std::string pid;
        std::int64_t when = 0;
    };

    void giftSystemNew(Exchange& exchange);
    void records(Exchange& exchange);
    void store(Exchange& exchange);
    void pack(Exchange& exchange);
    void ownGifts(Exchange& exchange, std::int64_t uid);
    void sendGift(Exchange& exchange, std::int64_t uid);
    std::vector<Owned>& boxOf(std::int64_t uid);
    kit::Value giftEntry(const std::string& pid, int amount) const;

    ServiceContext& m_context;
    std::map<std::int64_t, std::vector<Owned>> m_boxes;
    std::vector<Given> m_given;
};

} // namespace devservice
