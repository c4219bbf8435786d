#include "tools/devservice/ProfileHandlers.h"

#include "tools/devservice/AlbumHandlers.h"
#include "tools/devservice/Digests.h"
#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/TokenGate.h"

#include <stb_image.h>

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
    if (bytes.size() > 4 * 1024 * 1024 || !stbi_info_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels))
        return {};
    if (bytes.rfind("\x89PNG", 0) == 0)
        return "png";
    return bytes.rfind("\xff\xd8", 0) == 0 ? "jpg" : "";
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

} // namespace

void ProfileHandlers::install(HostServer& api)
{
    api.route("/uic/infoquery.php", [this](Exchange& exchange) { infoQuery(exchange); });
    api.route("/photo/http_upload.php", [this](Exchange& exchange) { upload(exchange); });
}

void ProfileHandlers::infoQuery(Exchange& exchange)
{
    auto viewer = TokenGate::admit(m_context, exchange);
    if (!viewer)
        return;
    auto member = m_context.members.find(exchange.integer("q_uid", 0));
    if (!member)
        return exchange.replyJson({ { "retcode", NO_SUCH_MEMBER }, { "msg", "no such member" } });
    MemberProfile::Viewer seenBy { member->uid == *viewer, m_context.now(), m_context.avatarUrl(*member) };
    auto codes = MemberProfile::parseCodeList(exchange.value("userinfotypes"));
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "uid", member->uid },
        { "userinfo", MemberProfile::userInfo(*member, codes, seenBy) } });
}

void ProfileHandlers::upload(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    if (exchange.value("type") == "photo")
        return AlbumHandlers::upload(m_context, exchange, *uid);
    if (exchange.value("type") != "avatar")
        return exchange.replyJson({ { "retcode", UNKNOWN_TYPE }, { "msg", "only avatars are kept" } });
    auto file = exchange.fields().files.find("upload_file");
    auto extension = file == exchange.fields().files.end() ? std::string() : imageExtension(file->second.content);
    if (extension.empty())
        return exchange.replyJson({ { "retcode", NOT_AN_IMAGE }, { "msg", "upload_file is no JPEG or PNG image" } });
    // A new name for every upload: the client caches images by their address.
    auto name = std::to_string(*uid) + "-" + randomHex(4) + "." + extension;
    if (!writeFile(m_context.filesDirectory / "avatar" / name, file->second.content) || !m_context.members.setAvatarFile(*uid, name))
        return exchange.replyJson({ { "retcode", NOT_STORED }, { "msg", "the image could not be stored" } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

} // namespace devservice
