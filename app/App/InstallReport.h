#pragma once

// The one-time report of the installation to the advertising network's conversion host: at every
// start until one report succeeds, a GET of "/f0" with the device digest and the application's store
// id; success (no error, status 200, a non-empty body) leaves the empty marker file
// "admob_app_open" in the documents folder, which stops later reports.
//
// Everything the report needs is read on the main thread by prepare(); the synchronous request
// then runs on a thread of its own and touches nothing but the marker file.

#include "kit/net/UrlRequest.h"

#include <filesystem>
#include <optional>

namespace zelmora {

class InstallReport {
public:
    // Nothing when a report succeeded before, no install-report host is set or there is no device id.
    static std::optional<InstallReport> prepare();

    // Blocks until the reply; not on the main thread. Answers whether the report succeeded.
    bool reportAppOpenToAdMob() const;

private:
    InstallReport(kit::UrlRequest request, std::filesystem::path marker)
        : m_request(std::move(request))
        , m_marker(std::move(marker))
    {
    }

    kit::UrlRequest m_request;
    std::filesystem::path m_marker;
};

} // namespace zelmora
