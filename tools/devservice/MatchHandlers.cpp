/*
 * Pages through member cards and sends a bulk greeting, both drawn from the list deckOf builds.
 * Each deck route settles who the viewer is, with 0 for a visitor, and hands over to replyDeck.
 * The list is rebuilt for each request and no paging state is kept, so a cursor is simply an index
 * into it. The bulk greeting runs its refusals first, takes stamps last among them, and only then
 * records the greetings.
 */
#include "tools/devservice/MatchHandlers.h"

#include "tools/devservice/AlbumHandlers.h"
#include "tools/devservice/SearchHandlers.h"
#include "tools/devservice/TokenGate.h"

#include <algorithm>
#include <cmath>

namespace devservice {

namespace {

constexpr int BAD_REQUEST = -1;
// In seconds, and taken back from the current time, so the limit runs from the last use rather
// than from midnight.
constexpr std::int64_t MATCH_DAY = 24 * 60 * 60;

kit::Value cupidRefusal(int error)
{
    return { { "retcode", 0 }, { "error", error } };
}

} // namespace

void MatchHandlers::install(HostServer& api, HostServer& geo)
{
    geo.route("/geo/fast_getid_cached.php", [this](Exchange& exchange) { memberDeck(exchange); });
    geo.route("/geo/fast_getid_search.php", [this](Exchange& exchange) { visitorDeck(exchange); });
    api.route("/msg/fatesend.php", [this](Exchange& exchange) { cupid(exchange); });
}

void MatchHandlers::memberDeck(Exchange& exchange)
{
    auto viewer = TokenGate::admit(m_context, exchange);
    if (!viewer)
        return;
    if (exchange.integer("uid", 0) != *viewer)
        return exchange.replyJson({ { "code", BAD_REQUEST }, { "msg", "the token belongs to another member" } });
    replyDeck(exchange, *viewer);
}

void MatchHandlers::visitorDeck(Exchange& exchange)
{
    if (exchange.value("deviceid").empty())
        return exchange.replyJson({ { "code", BAD_REQUEST }, { "msg", "deviceid is missing" } });
    // With 0, deckOf looks up no member and leaves the wanted sex empty, which shows both sexes.
    replyDeck(exchange, 0);
}

void MatchHandlers::replyDeck(Exchange& exchange, std::int64_t viewer)
{
    const auto offset = exchange.integer("offset", 30);
    const auto cursor = exchange.integer("cursor", 0);
    // Checked while the values are still signed: a negative one cast to size_t below would become
    // a huge index.
    if (offset < 1 || offset > MAX_OFFSET || cursor < 0)
        return exchange.replyJson({ { "code", BAD_REQUEST }, { "msg", "offset is 1 to 50, cursor 0 or more" } });
    auto deck = deckOf(viewer);
    // A cursor at or past the end, for instance after the deck shrank, starts again from the first
    // card.
    const auto first = static_cast<size_t>(cursor) < deck.size() ? static_cast<size_t>(cursor) : 0;
    const auto end = std::min(deck.size(), first + static_cast<size_t>(offset));
    kit::Value node = kit::Value::array();
    for (size_t index = first; index < end; ++index)
        node.push_back(cardNode(deck[index]));
    // With 70 cards and an offset of 30, the cursors run 0, 30, 60; the third page ends at 70 and
    // hands back 0.
    const auto next = end < deck.size() ? end : 0;
    exchange.replyJson({ { "code", 0 }, { "size", node.size() }, { "cursor", next }, { "node", node } });
}

std::vector<Member> MatchHandlers::deckOf(std::int64_t viewer)
{
    auto member = viewer != 0 ? m_context.members.find(viewer) : std::nullopt;
    // Any sex other than "f" is shown women; an empty text means no filter.
    const std::string wanted = !member ? "" : member->sex == "f" ? "m" : "f";
    std::vector<Member> deck;
    auto uids = m_context.members.uids();
    // Sorted so that an index means the same member from one request to the next while the members
    // stay the same.
    std::sort(uids.begin(), uids.end());
    for (auto uid : uids) {
        auto candidate = uid == viewer ? std::nullopt : m_context.members.find(uid);
        if (candidate && (wanted.empty() || candidate->sex == wanted))
            deck.push_back(std::move(*candidate));
    }
    return deck;
}

kit::Value MatchHandlers::cardNode(const Member& member)
{
    return { { "uid", member.uid }, { "2", member.sex }, { "3", member.nickname }, { "300", cardPhotoUrl(member.uid) },
        { "126", member.note }, { "206", member.status },
        { "dis", std::round(SearchHandlers::demoDistance(member.uid) * 10) / 10 } };
}

std::string MatchHandlers::cardPhotoUrl(std::int64_t uid)
{
    AlbumHandlers::seedDemoAlbum(m_context, m_albums, uid);
    // The first photo that is not pending wins; without one the card carries an empty address.
    for (const auto& entry : m_albums.list(uid, m_context.now())) {
        if (!entry.pending)
            return m_context.fileUrl(AlbumStore::folderOf(uid), AlbumStore::listedName(entry.pid));
    }
    return "";
}

void MatchHandlers::cupid(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto shooter = m_context.members.find(*uid);
    if (!shooter || exchange.integer("uid", 0) != *uid)
        return exchange.replyJson(cupidRefusal(NOT_SIGNED_IN));
    exchange.replyJson(shootCupid(*shooter));
}

kit::Value MatchHandlers::shootCupid(const Member& shooter)
{
    const auto now = m_context.now();
    if (m_greetings.greetingsWithTextAfter(shooter.uid, CUPID_TEXT, now - MATCH_DAY) > 0)
        return cupidRefusal(USED_TODAY);
    auto targets = deckOf(shooter.uid);
    if (targets.empty())
        return cupidRefusal(NOBODY_TO_GREET);
    // Comes after the other refusals so that a refused arrow costs no stamps. For "f" the
    // condition stops before takeStamps is called.
    if (shooter.sex != "f" && !m_greetings.takeStamps(shooter.uid, CUPID_STAMPS))
        return cupidRefusal(NOT_ENOUGH_STAMPS);
    if (targets.size() > CUPID_GREETINGS)
        targets.resize(CUPID_GREETINGS);
    // Each record carries CUPID_TEXT, the text counted at the top of this method, so these
    // greetings are also what marks the arrow as used.
    for (const auto& target : targets) {
        // Marked paid: the cupid's greetings are its own allowance, not the day's free ones.
        (void)m_greetings.record(shooter.uid, target.uid, CUPID_TEXT, true, now);
    }
    return { { "retcode", 1 }, { "error", 0 } };
}

} // namespace devservice
