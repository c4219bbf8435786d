/*
 * Builds web addresses of stored files and signs an open-identity pair with the service's secret.
 */
#include "tools/devservice/ServiceContext.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/Member.h"

namespace devservice {

std::string ServiceContext::avatarUrl(const Member& member) const
{
    return member.avatarFile.empty() ? std::string() : fileUrl("avatar", member.avatarFile);
}

std::string ServiceContext::fileUrl(const std::string& folder, const std::string& name) const
{
    return urls.web + "/files/" + folder + "/" + name;
}

std::string ServiceContext::serverKey(std::string_view openplat, std::string_view openid) const
{
    // The line break keeps pairs apart: "ab", "c" and "a", "bc" would otherwise sign the same
    // text.
    return hmacSha256Hex(serverKeySecret, std::string(openplat) + "\n" + std::string(openid));
}

} // namespace devservice
