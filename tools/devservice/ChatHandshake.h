#pragma once

// The chat link's handshake as the stand-in reads it: one line
// "GET /live?user=U&hash=H&mid=M&cid=C&ver=V&nameoruid=N" ended by two line feeds, every value
// percent-encoded. The hash proves the member: the SHA-1 hex digest of the password, or "x"
// followed by the web-page key `rh` of an open-identity sign-on.

#include "tools/devservice/Member.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devservice {

struct ServiceContext;

struct ChatHandshake {
    static constexpr std::size_t kMaxLength = 8 * 1024;

    std::int64_t uid = 0;
    std::string hash;
    std::string mid;
    std::string cid;
    std::string ver;
    std::string nameoruid;

    // Nothing when the text is no handshake: another request, a missing or malformed value.
    static std::optional<ChatHandshake> parse(std::string_view text);
    // The member the handshake proves to be, if any.
    std::optional<Member> member(ServiceContext& context) const;
};

} // namespace devservice
