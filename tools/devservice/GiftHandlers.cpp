/*
 * Runs a gift shop from a fixed table, with a gift box per member and one shared log of given
 * gifts, both in memory. Shop, pack, box and record replies build their gifts through giftEntry,
 * so a gift looks the same in each of them. Sending takes pieces out of the sender's box and
 * appends to the log; the record lists are then filtered from that log for the asking member.
 * Boxes come into being on first access, through boxOf.
 */
#include "tools/devservice/GiftHandlers.h"

#include "tools/devservice/DemoImages.h"
#include "tools/devservice/TokenGate.h"

#include <algorithm>

namespace devservice {

namespace {

// One row of the shop. protype 1 is a single gift, which has no pack page; 2 and 3 are packs, and
// a pack of type 3 is given as a whole. picture is the index handed to the image generator.
struct DemoGift {
    const char* pid;
    const char* name;
    const char* price;
    int value;
    int protype;
    int picture;
    const char* message;
};

// The shop lists, the pack contents, the seeded boxes and the demo records refer to these rows by
// pid. When a row is removed or renumbered, those places have to change too, or giftEntry yields
// an empty object for them.
const DemoGift kGifts[] = {
    { "101", "Red rose", "$0.99", 10, 1, 0, "A rose for you" },
    { "102", "Teddy bear", "$1.99", 25, 1, 1, "Something to hug" },
    { "103", "Diamond ring", "$9.99", 120, 1, 2, "You shine" },
    { "104", "Cupcake", "$0.99", 8, 1, 3, "Something sweet" },
    { "201", "Sweet pack", "$2.99", 60, 2, 4, "" },
    { "202", "Bomb packet", "$4.99", 90, 3, 5, "" },
};

// The pointer leads into the static table, so it stays valid and must not be freed.
const DemoGift* findGift(const std::string& pid)
{
    for (const auto& gift : kGifts) {
        if (pid == gift.pid)
            return &gift;
    }
    return nullptr;
}

kit::Value pids(std::initializer_list<const char*> list)
{
    return kit::Value(std::vector<std::string>(list.begin(), list.end()));
}

} // namespace

void GiftHandlers::install(HostServer& api)
{
    api.routeAction("/app.php", "giftsystemnew", [this](Exchange& e) { giftSystemNew(e); });
    api.routeAction("/app.php", "giftsystem", [this](Exchange& e) { records(e); });
    // Twice the points the screens show them at (a gift cell's 64, the shown gift's 190), for
    // screens of scale 2.
    for (const auto& gift : kGifts) {
        // Copied into the handlers by value, because they run long after this loop has ended.
        int picture = gift.picture;
        api.route(std::string("/gifts/") + gift.pid + "_s.png", [picture](Exchange& e) {
            e.replyBytes(DemoImages::encodePng(DemoImages::gift(picture, SMALL_GIFT_PIXELS)), "image/png");
        });
        api.route(std::string("/gifts/") + gift.pid + "_l.png", [picture](Exchange& e) {
            e.replyBytes(DemoImages::encodePng(DemoImages::gift(picture, LARGE_GIFT_PIXELS)), "image/png");
        });
    }
}

// Describes one gift as the client reads it. The amount is the caller's: 0 in the shop, the pieces
// left in a box, 1 in a record or inside a pack. The picture addresses must match the routes that
// install registers.
kit::Value GiftHandlers::giftEntry(const std::string& pid, int amount) const
{
    const DemoGift* gift = findGift(pid);
    if (!gift)
        return kit::Value::object();
    return { { "pid", gift->pid }, { "name", gift->name }, { "price", gift->price }, { "value", gift->value },
        { "protype", gift->protype }, { "amount", amount }, { "send_message", gift->message },
        { "picurl", m_context.urls.api + "/gifts/" + gift->pid + "_s.png" },
        { "gifurl", m_context.urls.api + "/gifts/" + gift->pid + "_l.png" } };
}

// The shop and the pack pages come before the token check, so they answer without a member; the
// calls below it need the admitted uid.
void GiftHandlers::giftSystemNew(Exchange& exchange)
{
    auto fun = exchange.value("fun");
    if (fun == "listtypeandhot")
        return store(exchange);
    if (fun == "getpackageinfo")
        return pack(exchange);
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    if (fun == "listowngift")
        return ownGifts(exchange, *uid);
    if (fun == "singlesendgift")
        return sendGift(exchange, *uid);
    if (fun == "buygift")
        return exchange.replyJson({ { "retcode", 1 } });
    exchange.replyJson({ { "retcode", -1 }, { "msg", "unknown fun" } });
}

void GiftHandlers::store(Exchange& exchange)
{
    // Fills a list of pids with full gift entries; amount 0, since nothing in the shop is owned
    // yet.
    auto list = [this](const kit::Value& ids) {
        kit::Value gifts = kit::Value::array();
        for (const auto& id : ids)
            gifts.push_back(giftEntry(id.get<std::string>(), 0));
        return gifts;
    };
    const std::string pictures = m_context.urls.api + "/gifts/";
    kit::Value hot = kit::Value::array();
    hot.push_back(
        { { "name", "Popular" }, { "url", pictures + "101_s.png" }, { "pro", list(pids({ "101", "103", "201" })) } });
    kit::Value categories = kit::Value::array();
    categories.push_back({ { "tid", "1" }, { "name", "Romance" }, { "picurl", pictures + "101_s.png" }, { "type", 1 },
        { "color", 0 }, { "pro", list(pids({ "101", "103", "202" })) } });
    categories.push_back({ { "tid", "2" }, { "name", "Fun" }, { "picurl", pictures + "104_s.png" }, { "type", 1 },
        { "color", 1 }, { "pro", list(pids({ "102", "104", "201" })) } });
    exchange.replyJson({ { "retcode", 1 }, { "specialpro", std::move(hot) }, { "normalpro", std::move(categories) } });
}

void GiftHandlers::pack(Exchange& exchange)
{
    auto pid = exchange.value("pid");
    const DemoGift* gift = findGift(pid);
    // An unknown pid and a single gift get the same refusal, as neither has contents to show.
    if (!gift || gift->protype == 1)
        return exchange.replyJson({ { "retcode", -1 }, { "msg", "no such pack" } });
    kit::Value reply = giftEntry(pid, 0);
    reply["retcode"] = 1;
    reply["description"] = gift->protype == 3 ? "Every gift of the packet lands at once."
                                              : "Pick the gift that says it best.";
    kit::Value data = kit::Value::array();
    // Each pack shows the same three gifts, whichever pid was asked for.
    for (const char* inside : { "101", "102", "104" })
        data.push_back(giftEntry(inside, 1));
    // Counts the entries, here 3, and has to be read before data is moved away on the next step.
    reply["pro_amount"] = int(data.size());
    reply["data"] = std::move(data);
    exchange.replyJson(reply);
}

// Returns the member's box, seeding it on first use. The result is a reference into the map, so
// changes made through it last; std::map keeps it valid while other members' boxes are added.
// Member 7 gets the bids "b71" and "b72".
std::vector<GiftHandlers::Owned>& GiftHandlers::boxOf(std::int64_t uid)
{
    auto found = m_boxes.find(uid);
    if (found != m_boxes.end())
        return found->second;
    auto& box = m_boxes[uid];
    box.push_back({ "b" + std::to_string(uid) + "1", "Roses", 1, 0, { { "101", 3 } } });
    box.push_back({ "b" + std::to_string(uid) + "2", "Bomb packet", 3, 0, { { "102", 1 }, { "104", 1 } } });
    return box;
}

void GiftHandlers::ownGifts(Exchange& exchange, std::int64_t uid)
{
    bool usableOnly = exchange.value("canuse") == "1";
    kit::Value data = kit::Value::array();
    for (const auto& owned : boxOf(uid)) {
        // With canuse=1, packs of type 3 and entries already sent are left out.
        if (usableOnly && (owned.protype == 3 || owned.isSend != 0))
            continue;
        kit::Value children = kit::Value::array();
        for (const auto& [pid, amount] : owned.amounts) {
            if (amount > 0)
                children.push_back(giftEntry(pid, amount));
        }
        // An entry whose pieces are all given away disappears from the list although it stays in
        // the box: Roses goes after the third rose.
        if (children.empty())
            continue;
        data.push_back({ { "name", owned.name }, { "protype", owned.protype }, { "is_send", owned.isSend },
            { "bid", owned.bid }, { "pro_child", std::move(children) } });
    }
    exchange.replyJson({ { "retcode", 1 }, { "data", std::move(data) } });
}

// Gives one piece, or a whole packet of type 3, to another uid. The refusals come before the first
// change, so a refused request leaves box and log as they were. The receiver is only required to
// be a positive number.
void GiftHandlers::sendGift(Exchange& exchange, std::int64_t uid)
{
    std::int64_t to = exchange.integer("toid", 0);
    if (to <= 0)
        return exchange.replyJson({ { "retcode", NO_RECEIVER } });
    auto& box = boxOf(uid);
    auto owned = std::find_if(box.begin(), box.end(), [&](const Owned& o) { return o.bid == exchange.value("bid"); });
    if (owned == box.end() || owned->isSend != 0)
        return exchange.replyJson({ { "retcode", NOT_OWNED } });
    auto pid = exchange.value("pid");
    auto piece = owned->amounts.find(pid);
    if (piece == owned->amounts.end() || piece->second <= 0)
        return exchange.replyJson({ { "retcode", NOT_OWNED } });
    // The requested pid must be in the packet, but then the whole packet goes: asking for 102 from
    // the seeded one logs both 102 and 104, empties both and marks the entry as sent.
    if (owned->protype == 3) {
        owned->isSend = 1;
        for (auto& [id, amount] : owned->amounts)
            m_given.push_back({ uid, to, id, m_context.now() }), amount = 0;
    } else {
        // Roses start at 3, so the third gift leaves 0 and a fourth is refused by the check above.
        --piece->second;
        m_given.push_back({ uid, to, pid, m_context.now() });
    }
    exchange.replyJson({ { "retcode", 1 } });
}

// Lists received gifts for listreceivegift and sent ones for any other fun.
void GiftHandlers::records(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    bool received = exchange.value("fun") == "listreceivegift";
    // Built anew for each request, so they are always one hour and one day old; they are added
    // after the real gifts, and only to the received list.
    std::vector<Given> demo = { { 10001, *uid, "101", m_context.now() - 3600 },
        { 10002, *uid, "103", m_context.now() - 86400 } };
    std::vector<Given> mine;
    for (const auto& given : m_given) {
        if ((received ? given.to : given.from) == *uid)
            mine.push_back(given);
    }
    if (received)
        mine.insert(mine.end(), demo.begin(), demo.end());
    // Clamped to 1 because page 0 would make the offset negative, which turns into a huge size_t.
    auto page = std::max<std::int64_t>(1, exchange.integer("page", 1));
    auto perPage = std::max<std::int64_t>(1, exchange.integer("pagenum", 10));
    size_t first = size_t((page - 1) * perPage);
    kit::Value data = kit::Value::array();
    // With 12 records and 10 a page, page 2 starts at 10 and holds two; a page past the end is an
    // empty list.
    for (size_t i = first; i < mine.size() && i < first + size_t(perPage); ++i) {
        const auto& given = mine[i];
        kit::Value item = giftEntry(given.pid, 1);
        std::int64_t other = received ? given.from : given.to;
        item["uid"] = other;
        item["fromid"] = given.from;
        item["toid"] = given.to;
        item["charm"] = item["value"];
        item["senddate"] = std::to_string(given.when);
        // The other member as the gift lists show them: name, sex and avatar.
        auto member = m_context.members.find(other);
        // A uid without a member record, as the demo givers may be, still gets a name and a sex to
        // show.
        item["3"] = member ? member->nickname : "Member " + std::to_string(other);
        item["2"] = member ? member->sex : "f";
        if (member && !member->avatarFile.empty())
            item["221"] = m_context.avatarUrl(*member);
        data.push_back(std::move(item));
    }
    // 1 on the last page, also when it is exactly full: 10 records at 10 a page finish on page 1.
    int finished = first + size_t(perPage) >= mine.size() ? 1 : 0;
    exchange.replyJson({ { "retcode", 1 }, { "datafinish", finished }, { "data", std::move(data) } });
}

} // namespace devservice
