/*
 * Answers two read-only endpoints, one per host: a list of members with avatars, and the bytes of
 * a photo kept in the files directory. Both work from the shared context and keep no state between
 * requests. A photo request carries a full address, which is first mapped to a path under the
 * files directory and then read whole into memory.
 */
#include "tools/devservice/FeaturedHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/Member.h"
#include "tools/devservice/MemberStore.h"

#include <fstream>
#include <sstream>

namespace devservice {

namespace {

// The file under `root` that a photo address of the service's own files names, when it names one.
std::optional<std::filesystem::path> ownFile(const std::string& address, const std::string& filesUrl,
    const std::filesystem::path& root)
{
    if (address.rfind(filesUrl, 0) != 0)
        return std::nullopt;
    std::error_code error;
    // Both sides are made canonical so that "..", links and an absolute remainder are resolved
    // before they are compared; weakly_canonical also accepts a path that does not exist.
    auto base = std::filesystem::weakly_canonical(root, error);
    auto path = std::filesystem::weakly_canonical(root / address.substr(filesUrl.size()), error);
    if (error)
        return std::nullopt;
    // Compares component by component, not as text: under a root /srv/files the path
    // /srv/files2/a.png differs at the third name, so base is not used up and the address is
    // refused.
    auto [end, unused] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    if (end != base.end() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

std::string readFeaturedFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

void FeaturedHandlers::install(HostServer& api, HostServer& web)
{
    api.route("/uic/vipinfo.php", [this](Exchange& exchange) { vipInfo(exchange); });
    web.route("/partner/i/vip_user_pic_change.php", [this](Exchange& exchange) { watermark(exchange); });
}

void FeaturedHandlers::vipInfo(Exchange& exchange)
{
    const auto& word = m_context.options.vipInfoWord;
    // An empty word turns the digest check off.
    if (!word.empty() && !equalInConstantTime(md5Hex(exchange.value("devflag") + word + "11"), exchange.value("token")))
        return exchange.replyJson({ { "retcode", WRONG_TOKEN }, { "msg", "wrong device token" } });
    std::vector<Member> women;
    std::vector<Member> men;
    for (auto uid : m_context.members.uids()) {
        auto member = m_context.members.find(uid);
        // A sex other than "f" is listed with the men.
        if (member && !member->avatarFile.empty())
            (member->sex == "f" ? women : men).push_back(*member);
    }
    kit::Value vip = kit::Value::array();
    // Index i walks both groups at once, and a group that has run out is skipped: two women and
    // five men give w0 m0 w1 m1 m2 m3 m4.
    for (size_t i = 0; vip.size() < FEATURED && (i < women.size() || i < men.size()); ++i) {
        for (const auto* group : { &women, &men }) {
            if (i < group->size() && vip.size() < FEATURED)
                vip.push_back(
                    { { "uid", std::to_string((*group)[i].uid) }, { "pic", m_context.avatarUrl((*group)[i]) } });
        }
    }
    exchange.replyJson({ { "retcode", 1 }, { "vip", vip } });
}

void FeaturedHandlers::watermark(Exchange& exchange)
{
    auto path = ownFile(exchange.value("url"), m_context.urls.web + "/files/", m_context.filesDirectory);
    if (!path)
        return exchange.replyText("no such photo", 404);
    const bool png = path->extension() == ".png";
    exchange.replyBytes(readFeaturedFile(*path), png ? "image/png" : "image/jpeg");
}

} // namespace devservice
