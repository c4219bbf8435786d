/*
 * Ranks members by their resemblance to a star, an uploaded photo or the asking member without
 * comparing pictures: the score is a hash of a seed and the uid. `faceFind` picks the work by
 * `fun` and hands `results` the seed, the star's name or the photo's MD5; `coupleResults` makes
 * its own from the uid. Both list members with an avatar, best score first. `m_suppliedPhotos`
 * remembers who uploaded a photo as avatar, which `coupleResults` accepts in place of a stored
 * one.
 */
#include "tools/devservice/StarFaceHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/Member.h"
#include "tools/devservice/MemberStore.h"
#include "tools/devservice/TokenGate.h"

#include <algorithm>

namespace devservice {

namespace {

bool knownStar(const std::string& name)
{
    for (const auto& [key, names] : StarFaceHandlers::stars()) {
        if (std::find(names.begin(), names.end(), name) != names.end())
            return true;
    }
    return false;
}

// A resemblance from 0.3 to 0.99 that stays the same for a star (or photo) and a member.
double scoreOf(const std::string& seed, std::int64_t uid)
{
    // Four hex digits give 0 to 65535, of which % 70 leaves 0 to 69. A digest starting with 00ff
    // is 255, 255 % 70 = 45, and the score is 0.3 + 0.45 = 0.75.
    const auto digest = md5Hex(seed + "/" + std::to_string(uid));
    return 0.3 + double(std::stoul(digest.substr(0, 4), nullptr, 16) % 70) / 100;
}

bool bornInRange(int birthYear, std::int64_t ageType)
{
    // The upper years are excluded, so 1985 belongs to type 3 and not also to 2. Other types,
    // among them the default 0, let every birth year pass.
    switch (ageType) {
    case 1:
        return birthYear >= 1970 && birthYear < 1980;
    case 2:
        return birthYear >= 1980 && birthYear < 1985;
    case 3:
        return birthYear >= 1985 && birthYear < 1990;
    case 4:
        return birthYear >= 1990;
    default:
        return true;
    }
}

bool isStarFaceImage(const std::string& bytes)
{
    // Tests only for the first bytes of a JPEG or PNG; what follows them is not looked at.
    return bytes.rfind("\xff\xd8", 0) == 0 || bytes.rfind("\x89PNG", 0) == 0;
}

} // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>& StarFaceHandlers::stars()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> kStars {
        { "A", { "Ava Lindh", "Arlo Medina" } },
        { "C", { "Celine Marr", "Carl Holm" } },
        { "L", { "Lena Okafor", "Luca Brandt", "Lin Yuwen" } },
        { "M", { "Mira Castell", "Marco Ferri" } },
        { "S", { "Sofia Reyes", "Stellan Voss" } },
    };
    return kStars;
}

void StarFaceHandlers::install(HostServer& api)
{
    api.routeAction("/app.php", "facefind", [this](Exchange& exchange) { faceFind(exchange); });
}

void StarFaceHandlers::faceFind(Exchange& exchange)
{
    const auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    const auto fun = exchange.value("fun");
    if (fun == "getbyuid")
        return coupleResults(exchange, *uid);
    if (fun == "superstarlist") {
        kit::Value data = kit::Value::array();
        for (const auto& [key, names] : stars())
            data.push_back({ { key, names } });
        return exchange.replyJson({ { "retcode", 1 }, { "data", data } });
    }
    if (fun == "getbyname") {
        // Has to be checked here, because `scoreOf` would give scores for any name.
        if (!knownStar(exchange.value("name")))
            return exchange.replyJson({ { "retcode", UNKNOWN_STAR }, { "msg", "no such star" } });
        return results(exchange, exchange.value("name"));
    }
    if (fun == "getbyupload") {
        auto file = exchange.fields().files.find("upload_file");
        if (file == exchange.fields().files.end() || !isStarFaceImage(file->second.content))
            return exchange.replyJson({ { "retcode", NOT_AN_IMAGE }, { "msg", "upload_file is no image" } });
        if (exchange.value("setAvatar") == "1")
            m_suppliedPhotos.insert(*uid);
        // Hashing the content makes the same photo give the same scores, whatever its file name.
        return results(exchange, md5Hex(file->second.content));
    }
    exchange.replyJson({ { "retcode", -100 }, { "msg", "unknown fun" } });
}

void StarFaceHandlers::results(Exchange& exchange, const std::string& seed)
{
    // The type is clamped so that the index fits: -1 counts as 0, 7 as 2. A score of 0.75 passes
    // type 1 but not type 2.
    const auto minimum =
        std::array<double, 3> { 0, 0.5, 0.8 }[size_t(std::clamp<std::int64_t>(exchange.integer("scoretype", 0), 0, 2))];
    const auto ageType = exchange.integer("agetype", 0);
    std::vector<std::pair<double, std::int64_t>> found;
    for (auto uid : m_context.members.uids()) {
        auto member = m_context.members.find(uid);
        const double score = scoreOf(seed, uid);
        if (member && !member->avatarFile.empty() && score >= minimum && bornInRange(member->birthYear, ageType))
            found.push_back({ score, uid });
    }
    // Pairs compare by score and then by uid, so of two equal scores the higher uid comes first.
    std::sort(found.begin(), found.end(), std::greater<>());
    const auto wanted = size_t(std::clamp<std::int64_t>(exchange.integer("num", 120), 0, 120));
    kit::Value data = kit::Value::array();
    for (size_t i = 0; i < found.size() && i < wanted; ++i) {
        auto member = m_context.members.find(found[i].second);
        data.push_back(
            { { "uid", found[i].second }, { "url", m_context.avatarUrl(*member) }, { "score", found[i].first } });
    }
    exchange.replyJson({ { "retcode", 1 }, { "data", data } });
}

void StarFaceHandlers::coupleResults(Exchange& exchange, std::int64_t uid)
{
    auto me = m_context.members.find(uid);
    if (!me || (me->avatarFile.empty() && !m_suppliedPhotos.contains(uid)))
        return exchange.replyJson({ { "retcode", NOT_AN_IMAGE }, { "msg", "no photo of the member" } });
    // The seed holds the asker's uid, so scores are one-sided: member 7 asking about 12 hashes
    // couple/7/12, member 12 asking about 7 hashes couple/12/7.
    const std::string seed = "couple/" + std::to_string(uid);
    std::vector<std::pair<double, std::int64_t>> found;
    for (auto other : m_context.members.uids()) {
        auto member = m_context.members.find(other);
        if (member && other != uid && member->sex != me->sex && !member->avatarFile.empty())
            found.push_back({ scoreOf(seed, other), other });
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    // Without `num` up to 30 are returned; a larger wish is capped at 120, and a negative one
    // gives an empty list.
    const auto wanted = size_t(std::clamp<std::int64_t>(exchange.integer("num", 30), 0, 120));
    kit::Value data = kit::Value::array();
    for (size_t i = 0; i < found.size() && i < wanted; ++i) {
        auto member = m_context.members.find(found[i].second);
        data.push_back(
            { { "uid", found[i].second }, { "url", m_context.avatarUrl(*member) }, { "score", found[i].first } });
    }
    exchange.replyJson({ { "retcode", 1 }, { "data", data } });
}

} // namespace devservice
