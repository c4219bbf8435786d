#include "tools/devservice/WebPageHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/HtmlText.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"

namespace devservice {

using kit::text::escapeHtml;

void WebPageHandlers::install(HostServer& web)
{
    web.route("/mobile_service.php", [this](Exchange& exchange) { servicePage(exchange); });
    if (!web.serveFiles("/files", m_context.filesDirectory))
        kit::log::error("cannot serve the files of " + m_context.filesDirectory.string());
}

void WebPageHandlers::servicePage(Exchange& exchange)
{
    auto page = exchange.value("file");
    auto member = signedInMember(exchange);
    std::string body = "<h1>Zelmora service</h1>\n<p>Page: <span id=\"file\">" + escapeHtml(page.empty() ? "home" : page)
        + "</span></p>\n";
    if (member)
        body += "<p>Signed in as <span id=\"member\">" + escapeHtml(member->nickname) + "</span> (" + std::to_string(member->uid) + ")</p>\n";
    else
        body += "<p id=\"visitor\">Not signed in.</p>\n";
    if (page == "hello") // The cupid page: its greeting costs stamps the member may not have.
        body += "<p>Three members near you are waiting for a cupid's greeting today.</p>\n"
                "<p><a id=\"send\" href=\"/stamp_not_enough.php\">Send the cupid's arrow</a></p>\n";
    if (exchange.value("noback") != "1")
        body += "<p><a href=\"javascript:history.back()\">Back</a></p>\n";
    exchange.replyHtml(htmlPage("Zelmora service", body));
}

std::optional<Member> WebPageHandlers::signedInMember(const Exchange& exchange)
{
    auto ch = exchange.value("ch");
    auto rh = exchange.value("rh");
    if (ch.empty() || rh.empty())
        return std::nullopt;
    for (auto uid : m_context.identities.membersWithWebKeys()) {
        if (md5Hex(std::to_string(uid)) == ch)
            return m_context.identities.verifyWebKey(uid, rh) ? m_context.members.find(uid) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace devservice
