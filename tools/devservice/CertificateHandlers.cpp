/*
 * Answers the two certificate routes by joining a fixed table of kinds with the member's states in
 * the certificate store. Both handlers pass the token gate first and stop when it yields no uid.
 * An upload checks the kind, then the picture, and only then writes the state, so a refused
 * request changes nothing; the next listing reads the new state. The picture's bytes are checked
 * but not kept.
 */
#include "tools/devservice/CertificateHandlers.h"

#include "tools/devservice/TokenGate.h"

#include <stb_image.h>

namespace devservice {

namespace {

struct Kind {
    int number;
    const char* name;
    const char* description;
    const char* nameZh;
    const char* descriptionZh;
};

// The numbers must match CertificateStore::kKinds: a kind added only here would be listed, yet its
// upload refused.
const Kind kKinds[] = {
    { 2, "Identity card", "Front of the card#Every corner in sight#Checked within a day", "身份证认证",
        "身份证正面#四角完整#一天内审核" },
    { 9, "Education", "Degree certificate#Name and school legible#Checked within a day", "学历认证",
        "学历证书#姓名学校清晰#一天内审核" },
    { 16, "Property", "House deed or car papers#Owner's name legible#Checked within a day", "财产认证",
        "房产证或行驶证#本人姓名清晰#一天内审核" },
};

bool isImage(const std::string& bytes)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The size test stands first so that the cast to int cannot overflow; exactly 4194304 bytes
    // still pass. stb_image then reads the header alone, without decoding pixels.
    return bytes.size() <= 4 * 1024 * 1024
        && stbi_info_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels);
}

} // namespace

void CertificateHandlers::install(HostServer& api)
{
    api.route("/photo/http_certget.php", [this](Exchange& exchange) { list(exchange); });
    api.route("/photo/http_certupload.php", [this](Exchange& exchange) { upload(exchange); });
}

void CertificateHandlers::list(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    const bool chinese = exchange.value("lang") == "zh";
    kit::Value info = kit::Value::array();
    for (const auto& kind : kKinds) {
        info.push_back({ { "id", kind.number }, { "status", m_certificates.state(*uid, kind.number) },
            { "name", chinese ? kind.nameZh : kind.name },
            { "description", chinese ? kind.descriptionZh : kind.description } });
    }
    exchange.replyJson({ { "retcode", 1 }, { "info", info } });
}

void CertificateHandlers::upload(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto kind = exchange.integer("type", -1);
    if (!CertificateStore::isKind(kind))
        return exchange.replyJson({ { "retcode", UNKNOWN_KIND }, { "msg", "no such certificate" } });
    auto file = exchange.fields().files.find("upload_file");
    if (file == exchange.fields().files.end() || !isImage(file->second.content))
        return exchange.replyJson({ { "retcode", NOT_AN_IMAGE }, { "msg", "upload_file is no image" } });
    // The cast loses nothing, as isKind has let through only 2, 9 or 16. An accepted kind goes
    // back to under review too.
    m_certificates.setState(*uid, int(kind), CertificateStore::UNDER_REVIEW);
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

} // namespace devservice
