/*
 * Answers profile queries, recommendations and avatar uploads from the member store, and makes up
 * the figures it has no data for. infoQuery and recommendations accept a visitor as viewer 0
 * through viewerOf, trust and upload insist on a token, and distance asks for neither.
 * MemberProfile builds the fields for the requested codes; infoQuery then fills in those that
 * depend on the viewer or on other stores. The made-up scores are computed from the member id, so
 * repeated queries agree.
 */
#include "tools/devservice/ProfileHandlers.h"

#include "tools/devservice/AlbumHandlers.h"
#include "tools/devservice/Digests.h"
#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/SearchHandlers.h"
#include "tools/devservice/TokenGate.h"

#include <stb_image.h>

#include <algorithm>
#include <fstream>

namespace devservice {

namespace {

// The file extension for an image the service keeps, or empty for anything else.
std::string imageExtension(const std::string& bytes)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The size limit of 4 MiB comes first and also keeps the cast to int in range. The stb call
    // reads only the image's header, so passing it does not prove that the whole picture decodes.
    if (bytes.size() > 4 * 1024 * 1024 || !stbi_info_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels))
        return {};
    // The extension follows from the leading bytes, not from the name the client sent. Other
    // formats stb knows, such as GIF or BMP, get this far but end with an empty result.
    if (bytes.rfind("\x89PNG", 0) == 0)
        return "png";
    return bytes.rfind("\xff\xd8", 0) == 0 ? "jpg" : "";
}

bool writeProfileFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors in bytes that were still buffered. A file that
    // could not be opened also ends as false here.
    return static_cast<bool>(file.flush());
}

// A credibility share of 0 to 100 that stays the same for a member.
double demoScore(std::int64_t uid, int salt)
{
    // For ids from 0 up the result lies between 40 and 100. Member 10 with salt 0 gives 310 % 61 +
    // 40 = 45, and with salt 1 it gives 393 % 61 + 40 = 67, so different salts make the scores of
    // one member differ.
    return double((uid * (31 + salt * 7) + salt * 13) % 61) + 40;
}

// Requests a visitor may send (uid 0 and no token) answer for viewer 0; others pass the token gate.
std::optional<std::int64_t> viewerOf(ServiceContext& context, Exchange& exchange)
{
    // The default of -1 keeps a request without a uid from passing as a visitor's. A uid of 0 that
    // comes with a token goes through the gate as well.
    if (exchange.integer("uid", -1) == 0 && exchange.value("token").empty())
        return 0;
    return TokenGate::admit(context, exchange);
}

} // namespace

void ProfileHandlers::install(HostServer& api, HostServer& geo)
{
    api.route("/uic/infoquery.php", [this](Exchange& exchange) { infoQuery(exchange); });
    api.route("/photo/http_upload.php", [this](Exchange& exchange) { upload(exchange); });
    api.route("/mobile/get_kaopu.php", [this](Exchange& exchange) { trust(exchange); });
    geo.route("/geo/distance.php", [this](Exchange& exchange) { distance(exchange); });
    geo.route("/geo/MemberRecommendation.php", [this](Exchange& exchange) { recommendations(exchange); });
    m_certificateHandlers.install(api);
}

void ProfileHandlers::infoQuery(Exchange& exchange)
{
    auto viewer = viewerOf(m_context, exchange);
    if (!viewer)
        return;
    auto member = m_context.members.find(exchange.integer("q_uid", 0));
    if (!member)
        return exchange.replyJson({ { "retcode", NO_SUCH_MEMBER }, { "msg", "no such member" } });
    // The first value marks a member looking at their own profile.
    MemberProfile::Viewer seenBy { member->uid == *viewer, m_context.now(), m_context.avatarUrl(*member) };
    auto codes = MemberProfile::parseCodeList(exchange.value("userinfotypes"));
    auto info = MemberProfile::userInfo(*member, codes, seenBy);
    // Fields 234 and 239 depend on who is asking, so they are replaced here, and only where
    // userInfo put them into the answer.
    if (info.contains("234"))
        info["234"] = m_relations.contains(RelationStore::Kind::Follows, *viewer, member->uid);
    if (std::find(codes.begin(), codes.end(), 238) != codes.end())
        info["238"] = m_certificates.states(member->uid);
    if (info.contains("239"))
        info["239"] = m_relations.contains(RelationStore::Kind::Reminders, *viewer, member->uid);
    // Every third member keeps the score hidden, which the client offers to unlock.
    if (std::find(codes.begin(), codes.end(), 237) != codes.end())
        info["237"] = member->uid % 3 == 0 ? -1.0 : demoScore(member->uid, 0);
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "uid", member->uid }, { "userinfo", info } });
}

void ProfileHandlers::trust(Exchange& exchange)
{
    auto viewer = TokenGate::admit(m_context, exchange);
    if (!viewer)
        return;
    auto member = m_context.members.find(exchange.integer("toid", 0));
    if (!member)
        return exchange.replyJson({ { "retcode", NO_SUCH_MEMBER }, { "msg", "no such member" } });
    auto uid = member->uid;
    // The salts 0 to 6 give the parts of the score their separate values. Only certify reflects
    // stored data: 100 with an avatar and 50 without.
    kit::Value data = {
        { "score", demoScore(uid, 0) },
        { "beat", demoScore(uid, 1) },
        { "msg", { { "filter", 100 }, { "reply", demoScore(uid, 2) }, { "read", demoScore(uid, 3) } } },
        { "account", { { "score", demoScore(uid, 4) } } },
        { "profile", { { "certify", member->avatarFile.empty() ? 50.0 : 100.0 }, { "complete", demoScore(uid, 5) },
                         { "photo", demoScore(uid, 6) } } },
    };
    exchange.replyJson({ { "retcode", 1 }, { "data", data } });
}

void ProfileHandlers::distance(Exchange& exchange)
{
    auto member = m_context.members.find(exchange.integer("uid", 0));
    if (!member)
        return exchange.replyJson({ { "code", -1 }, { "msg", "no such member" } });
    // Success is code 0 here, unlike the retcode 1 of the other answers. The distance is computed
    // from the member's id alone, so it is the same whoever asks.
    exchange.replyJson({ { "code", 0 }, { "dis", SearchHandlers::demoDistance(member->uid) } });
}

void ProfileHandlers::recommendations(Exchange& exchange)
{
    auto viewer = viewerOf(m_context, exchange);
    if (!viewer)
        return;
    // A visitor has no member record, so self stays empty and the filter below lets both sexes
    // through.
    auto self = *viewer != 0 ? m_context.members.find(*viewer) : std::nullopt;
    // Without a count the answer holds up to nine members; a count of 0 becomes 1 and 200 becomes
    // 50.
    auto count = std::clamp<std::int64_t>(exchange.integer("count", RECOMMENDED), 1, 50);
    kit::Value data = kit::Value::array();
    for (auto uid : m_context.members.uids()) {
        auto member = uid == *viewer ? std::nullopt : m_context.members.find(uid);
        if (!member || (self && member->sex == self->sex))
            continue;
        kit::Value info = { { "2", member->sex }, { "7", member->nickname }, { "6", std::to_string(member->birthYear) },
            { "221", m_context.avatarUrl(*member) } };
        // The page after a sent mail asks for more: birthday, places, education and services.
        if (!exchange.value("infos").empty()) {
            auto extra = MemberProfile::userInfo(*member, MemberProfile::parseCodeList(exchange.value("infos")),
                { false, m_context.now(), m_context.avatarUrl(*member) });
            for (const auto& [code, value] : extra.items()) {
                // The four basic fields set above win over the same codes in the extra set.
                if (!info.contains(code))
                    info[code] = value;
            }
        }
        data.push_back({ { "uid", uid }, { "posid", "rec-" + std::to_string(uid) }, { "info", info } });
        // The walk stops at the first matches in the order of uids(), so the same viewer keeps
        // getting the same members while the store is unchanged.
        if (std::int64_t(data.size()) >= count)
            break;
    }
    exchange.replyJson({ { "retcode", 1 }, { "data", data } });
}

void ProfileHandlers::upload(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    // Album photos branch off after the token check, so AlbumHandlers receives an admitted member
    // id.
    if (exchange.value("type") == "photo")
        return AlbumHandlers::upload(m_context, exchange, *uid);
    if (exchange.value("type") != "avatar")
        return exchange.replyJson({ { "retcode", UNKNOWN_TYPE }, { "msg", "only avatars are kept" } });
    auto file = exchange.fields().files.find("upload_file");
    // A missing upload_file gives the same empty extension as a file that is no image, and both
    // are refused below before file is used again.
    auto extension = file == exchange.fields().files.end() ? std::string() : imageExtension(file->second.content);
    if (extension.empty())
        return exchange.replyJson({ { "retcode", NOT_AN_IMAGE }, { "msg", "upload_file is no JPEG or PNG image" } });
    // A new name for every upload: the client caches images by their address.
    auto name = std::to_string(*uid) + "-" + randomHex(4) + "." + extension;
    // The file is written first, and setAvatarFile runs only if that worked, so a member's record
    // is not pointed at an image that failed to reach the disk.
    if (!writeProfileFile(m_context.filesDirectory / "avatar" / name, file->second.content)
        || !m_context.members.setAvatarFile(*uid, name))
        return exchange.replyJson({ { "retcode", NOT_STORED }, { "msg", "the image could not be stored" } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

} // namespace devservice
