/*
 * Derives charm values and impression tags from digests of the member's uid instead of storing
 * them, so the same member gets the same result on every call. charmRanking() sorts all members of
 * one sex by that charm and cuts a page from the list. impress() passes the asker to one of three
 * views, each of which shows the tags or members of the sex opposite to the asker's. A tag id is
 * its position in the tagsFor() list plus one, and tagsOf(), titles(), samples() and carriers()
 * all rely on that.
 */
#include "tools/devservice/RankingHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/MemberStore.h"
#include "tools/devservice/TokenGate.h"

#include <algorithm>

namespace devservice {

namespace {

constexpr int kSamples = 4;
constexpr int kTagsPerMember = 3;

int digestNumber(const std::string& seed)
{
    // Six hex digits are at most 16,777,215, which fits an int and is never negative, so the
    // remainders taken by the callers are never negative either.
    return int(std::stoul(md5Hex(seed).substr(0, 6), nullptr, 16));
}

std::string oppositeSex(const std::string& sex)
{
    return sex == "f" ? "m" : "f";
}

} // namespace

// The order of the words is part of the data: moving one changes what its id means for every
// member who carries it. Any sex other than f gets the men's list. The lists are static, so the
// returned reference stays valid.
const std::vector<std::string>& RankingHandlers::tagsFor(const std::string& sex)
{
    // One word each: a tag bubble holds about nine letters.
    static const std::vector<std::string> kWomen { "Warm", "Listener", "Elegant", "Sunny", "Gentle", "Traveller",
        "Foodie", "Witty", "Bold", "Bookish", "Sporty", "Kind", "Stylish" };
    static const std::vector<std::string> kMen { "Reliable", "Funny", "Gallant", "Sporty", "Foodie", "Calm", "Daring",
        "Smart", "Honest", "Musical", "Caring", "Diligent", "Tall" };
    return sex == "f" ? kWomen : kMen;
}

std::vector<int> RankingHandlers::tagsOf(std::int64_t uid)
{
    std::vector<int> tags;
    // The counter goes into the seed, so a repeated draw is skipped and the next one differs:
    // draws of 5, 5, 9, 2 give the tags 5, 9, 2. The list must hold at least kTagsPerMember words,
    // or this loop would not end.
    for (int i = 0; tags.size() < size_t(kTagsPerMember); ++i) {
        // Every tag of the list has its members; both sexes' lists are as long.
        int tag = digestNumber("tag/" + std::to_string(uid) + "/" + std::to_string(i)) % int(tagsFor("f").size()) + 1;
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
            tags.push_back(tag);
    }
    return tags;
}

int RankingHandlers::charmOf(std::int64_t uid, std::int64_t period)
{
    // Charm runs from 1 to the scale, so a longer period allows larger numbers. For period 3 a
    // digest number of 12345 leaves 45 modulo 150 and gives a charm of 46.
    const int scale = period == 1 ? 5000 : period == 2 ? 900 : 150;
    return digestNumber("charm/" + std::to_string(uid) + "/" + std::to_string(period)) % scale + 1;
}

void RankingHandlers::install(HostServer& api)
{
    // Fetched before the route is registered below, so that every fun but charmbang can still go
    // to the earlier handler.
    auto gifts = api.actionHandler("/app.php", "giftsystem");
    api.routeAction("/app.php", "giftsystem", [this, gifts](Exchange& exchange) {
        if (exchange.value("fun") == "charmbang")
            return charmRanking(exchange);
        if (gifts)
            gifts(exchange);
    });
    api.routeAction("/app.php", "impress", [this](Exchange& exchange) { impress(exchange); });
}

std::string RankingHandlers::sexOf(std::int64_t uid)
{
    auto member = m_context.members.find(uid);
    // An unknown uid counts as m, so such an asker is shown women.
    return member ? member->sex : "m";
}

std::vector<RankingHandlers::Ranked> RankingHandlers::ranking(const std::string& sex, std::int64_t period)
{
    std::vector<Ranked> ranked;
    for (auto uid : m_context.members.uids()) {
        auto member = m_context.members.find(uid);
        if (member && member->sex == sex)
            ranked.push_back({ charmOf(uid, period), uid });
    }
    // Equal charms are ordered by the lower uid. std::sort may arrange equal elements freely, so
    // without this members could move between pages from one call to the next.
    std::sort(ranked.begin(), ranked.end(),
        [](const Ranked& a, const Ranked& b) { return a.charm != b.charm ? a.charm > b.charm : a.uid < b.uid; });
    return ranked;
}

void RankingHandlers::charmRanking(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    // Values out of range move to the nearest period: 0 becomes 1 and 7 becomes 3.
    const auto period = std::clamp<std::int64_t>(exchange.integer("type", 3), 1, 3);
    const auto ranked = ranking(exchange.value("sex") == "f" ? "f" : "m", period);
    // Searches the whole ranking and not just the requested page. A member of the other sex is not
    // in it and gets rank 0, but still has a charm value.
    auto standing = [&](std::int64_t who) {
        for (size_t i = 0; i < ranked.size(); ++i) {
            if (ranked[i].uid == who)
                return std::pair(int(i + 1), std::to_string(ranked[i].charm));
        }
        return std::pair(0, std::to_string(charmOf(who, period)));
    };
    const auto page = std::max<std::int64_t>(1, exchange.integer("page", 1));
    const auto perPage = std::clamp<std::int64_t>(exchange.integer("pagenum", 10), 1, 50);
    kit::Value data = kit::Value::array();
    // Pages count from 1: page 2 with 10 a page covers indexes 10 to 19. With 25 ranked members
    // datafinish is then 0, as 20 is below 25, and on page 3 it is 1.
    const size_t first = size_t((page - 1) * perPage);
    for (size_t i = first; i < ranked.size() && i < first + size_t(perPage); ++i) {
        auto member = m_context.members.find(ranked[i].uid);
        data.push_back({ { "uid", member->uid }, { "3", member->nickname }, { "2", member->sex },
            { "221", m_context.avatarUrl(*member) }, { "charm", std::to_string(ranked[i].charm) } });
    }
    const auto own = standing(*uid);
    kit::Value reply { { "retcode", 1 }, { "datafinish", first + size_t(perPage) >= ranked.size() ? 1 : 0 },
        { "rank", own.first }, { "selfcharm", own.second }, { "data", data } };
    // The qrank and qcharm keys are added only when a member was asked about; otherwise they are
    // absent, not 0.
    if (auto viewed = exchange.integer("q_uid", 0); viewed != 0) {
        const auto other = standing(viewed);
        reply["qrank"] = other.first;
        reply["qcharm"] = other.second;
    }
    exchange.replyJson(reply);
}

void RankingHandlers::impress(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    const auto fun = exchange.value("fun");
    if (fun == "spshow")
        return samples(exchange, *uid);
    if (fun == "title")
        return titles(exchange, *uid);
    if (fun == "list")
        return carriers(exchange, *uid);
    exchange.replyJson({ { "retcode", -100 }, { "msg", "unknown fun" } });
}

void RankingHandlers::titles(Exchange& exchange, std::int64_t asker)
{
    // The asker sees the words that describe the other sex, under the same ids that carriers()
    // accepts as impid.
    const auto& tags = tagsFor(oppositeSex(sexOf(asker)));
    kit::Value title = kit::Value::array();
    for (size_t i = 0; i < tags.size(); ++i)
        title.push_back({ { "id", int(i + 1) }, { "desc", tags[i] } });
    exchange.replyJson({ { "retcode", 1 }, { "title", title } });
}

void RankingHandlers::samples(Exchange& exchange, std::int64_t asker)
{
    const auto sex = oppositeSex(sexOf(asker));
    const auto& tags = tagsFor(sex);
    kit::Value list = kit::Value::array();
    for (auto uid : m_context.members.uids()) {
        auto member = m_context.members.find(uid);
        // Members without a picture are passed over, so the reply can hold fewer than four.
        if (!member || member->sex != sex || member->avatarFile.empty())
            continue;
        // The first tag drawn stands for the member; ids start at 1, hence the minus one when the
        // word is looked up.
        const int tag = tagsOf(uid).front();
        list.push_back({ { "uid", uid }, { "avatar", m_context.avatarUrl(*member) }, { "impid", std::to_string(tag) },
            { "desc", tags[size_t(tag - 1)] } });
        if (list.size() == size_t(kSamples))
            break;
    }
    exchange.replyJson({ { "retcode", 1 }, { "list", list } });
}

void RankingHandlers::carriers(Exchange& exchange, std::int64_t asker)
{
    const auto tag = exchange.integer("impid", 0);
    const auto sex = oppositeSex(sexOf(asker));
    // The range is checked on the wide integer before the tag is narrowed to int below, so a huge
    // impid cannot wrap round to a valid id.
    if (tag < 1 || tag > std::int64_t(tagsFor(sex).size()))
        return exchange.replyJson({ { "retcode", UNKNOWN_TAG }, { "msg", "no such impression" } });
    std::vector<Member> found;
    // All matches are gathered before paging, so that p counts positions among the carriers and
    // not among all members.
    for (auto uid : m_context.members.uids()) {
        auto member = m_context.members.find(uid);
        auto tags = tagsOf(uid);
        if (member && member->sex == sex && std::find(tags.begin(), tags.end(), int(tag)) != tags.end())
            found.push_back(*member);
    }
    // Here p is a row position, not a page number, and a negative one starts at 0.
    const auto from = size_t(std::max<std::int64_t>(0, exchange.integer("p", 0)));
    const auto count = size_t(std::clamp<std::int64_t>(exchange.integer("count", 13), 1, 50));
    kit::Value list = kit::Value::array();
    for (size_t i = from; i < found.size() && i < from + count; ++i) {
        const auto& member = found[i];
        kit::Value carried = kit::Value::array();
        for (int id : tagsOf(member.uid))
            carried.push_back(std::to_string(id));
        list.push_back({ { "uid", member.uid }, { "3", member.nickname }, { "2", member.sex }, { "5", member.birthday },
            { "6", std::to_string(member.birthYear) }, { "104", member.degree }, { "114", member.income },
            { "112", member.height }, { "221", m_context.avatarUrl(member) }, { "100", member.province },
            { "101", member.city }, { "105", member.marriage }, { "dyyx", carried } });
    }
    // num counts the rows in this reply, not all carriers. With 20 carriers and 13 a page, p=0
    // returns 13 rows and p 13; p=13 returns 7 rows and p 20; p=20 returns an empty list.
    exchange.replyJson(
        { { "retcode", 1 }, { "num", list.size() }, { "p", std::min(found.size(), from + count) }, { "list", list } });
}

} // namespace devservice
