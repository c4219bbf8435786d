/*
 * Sends the installation report in two steps: prepare() gathers the request and the marker path
 * into one object, and reportAppOpenToAdMob() does the blocking exchange with only those. The
 * marker file's existence is all that prepare() tests; its content means nothing.
 */
#include "App/InstallReport.h"

#include "Common/AppSettings.h"
#include "Connect/ParameterText.h"
#include "Connect/TMutableURLRequest.h"
#include "Connect/ZelmoraEncrypt.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/net/UrlConnection.h"

namespace zelmora {

std::optional<InstallReport> InstallReport::prepare()
{
    auto marker = kit::Paths::documents() / "admob_app_open";
    const AppSettings& settings = AppSettings::shared();
    if (kit::FileManager::fileExists(marker) || settings.installReportHost.empty())
        return std::nullopt;
    auto isu = ZelmoraEncrypt::hashedISU();
    if (!isu)
        return std::nullopt;
    auto request = TMutableURLRequest::requestGet(settings.installReportHost + "/f0",
        formatParameters("isu=%@&md5=1&app_id=%@", *isu, settings.storeAppId));
    return InstallReport(std::move(request), std::move(marker));
}

bool InstallReport::reportAppOpenToAdMob() const
{
    auto reply = kit::UrlConnection::sendSynchronousRequest(m_request);
    // The error test comes first, since a failed reply has no value to read.
    if (reply.isError() || reply.value().response.statusCode != 200 || reply.value().data.empty())
        return false;
    // A marker that can't be written counts as failure although the host has answered, so the next
    // start reports again.
    auto marked = kit::FileManager::writeFileAtomically(m_marker, "");
    if (marked.isError())
        kit::log::warning("install report: the marker could not be written: " + marked.error().message);
    return !marked.isError();
}

} // namespace zelmora
