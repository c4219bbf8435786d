#pragma once

// What the handlers of every host share: settings, stores, test controls, the outbox, the clock
// and the addresses the hosts took.

#include "tools/devservice/CodeStore.h"
#include "tools/devservice/DevServiceOptions.h"
#include "tools/devservice/IdentityStore.h"
#include "tools/devservice/MemberStore.h"
#include "tools/devservice/Outbox.h"
#include "tools/devservice/TokenControls.h"
#include "tools/devservice/TokenStore.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace devservice {

struct Member;

struct HostUrls {
    std::string api;
    std::string geo;
    std::string web;
    std::string mobileWeb;
    std::string microblog;
};

struct ServiceContext {
    const DevServiceOptions& options;
    MemberStore& members;
    TokenStore& tokens;
    CodeStore& codes;
    IdentityStore& identities;
    TokenControls& controls;
    Outbox& outbox;
    std::function<std::int64_t()> now; // Seconds since 1970.
    std::filesystem::path filesDirectory;
    // Signs the open-identity pages' `make_openid`; new for every run of the service.
    std::string serverKeySecret;
    HostUrls urls;

    std::string avatarUrl(const Member& member) const;
    std::string fileUrl(const std::string& folder, const std::string& name) const;
    std::string serverKey(std::string_view openplat, std::string_view openid) const;
};

} // namespace devservice
