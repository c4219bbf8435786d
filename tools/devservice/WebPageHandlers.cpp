/*
 * Serves the web host: HTML pages put together from fixed text, map tiles drawn on request, and a
 * folder of files. servicePage() joins a text from the table with a line on who is signed in,
 * which signedInMember() works out from two request values; the other pages ask for no member.
 * Names and addresses taken from requests or members go through escapeHtml(), while the fixed
 * bodies are added as they stand.
 */
#include "tools/devservice/WebPageHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/HtmlText.h"
#include "tools/devservice/PlainMapTile.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"

#include <httplib.h>

#include <cstdio>
#include <map>

namespace devservice {

using kit::text::escapeHtml;

namespace {

// servicePage() escapes the title for the heading but adds the body unchanged, so a body must be
// finished HTML with its own entities.
struct ServicePageText {
    std::string title;
    std::string body; // HTML.
};

// What each page of the service web page says, by the `file` the client asks for.
const std::map<std::string, ServicePageText, std::less<>>& servicePageTexts()
{
    // Built once, on the first call, and only read afterwards, so request threads can share it
    // without a lock. The "home" entry must stay: servicePage() falls back on it with at(), which
    // throws when the key is missing.
    static const std::map<std::string, ServicePageText, std::less<>> texts {
        { "home",
            { "Zelmora service",
                "<p>Welcome to the member service of Zelmora. Here you find answers about your account, the services "
                "you hold and the news of the app.</p>\n"
                "<p><a href=\"/mobile_service.php?file=help\">How to use Zelmora</a></p>\n"
                "<p><a href=\"/mobile_service.php?file=feedback\">Send us your feedback</a></p>\n" } },
        { "help",
            { "How to use Zelmora",
                "<h2>Get started</h2>\n"
                "<p>Fill in your profile and add a few clear photos: members who show their face are visited five "
                "times as often.</p>\n"
                "<h2>Find someone</h2>\n"
                "<p>Set your match conditions on the Search tab, or look at the members nearby. A greeting or a "
                "mail is the best way to say hello.</p>\n"
                "<h2>Photos</h2>\n"
                "<p>Your first photo is your face on every list. Choose one in daylight, alone, and smiling; "
                "photos of landscapes or groups are not shown to others.</p>\n"
                "<h2>Mail and chat</h2>\n"
                "<p>A mail waits in the member's inbox until they read it. When you both are online, a chat is "
                "quicker: send text, emoticons, photos and voice.</p>\n"
                "<h2>Services</h2>\n"
                "<p>Stamps pay for greetings and for reading mail. A service package opens every mail for a month "
                "and shows you who visited your profile.</p>\n"
                "<h2>Stay safe</h2>\n"
                "<p>Never send money to a member you have not met. Report anyone who asks for it from their "
                "profile page.</p>\n"
                "<p><a href=\"/mobile_service.php?file=feedback\">Still stuck? Ask us</a></p>\n" } },
        { "feedback",
            { "Feedback",
                "<p>Tell us what you like and what we should make better. Every message is read by our service "
                "team, and we answer within two working days.</p>\n"
                "<p>Write to <a href=\"mailto:service@zelmora.local\">service@zelmora.local</a> or call "
                "<b>400 600 1234</b> from 9:00 to 21:00.</p>\n"
                "<p><a href=\"/mobile_service.php?file=help\">Read how to use Zelmora</a></p>\n" } },
        { "khd_update_log",
            { "What's new",
                "<h2>Version 4.2</h2>\n<ul><li>Members nearby on a map</li><li>Faster chat with photos and voice</li>"
                "<li>Gifts in mail</li></ul>\n"
                "<h2>Version 4.1</h2>\n<ul><li>Match conditions saved on every device</li><li>New emoticons</li></ul>\n"
                "<h2>Version 4.0</h2>\n<ul><li>A lighter, cleaner look</li><li>The square: fate, charm and star "
                "faces</li></ul>\n" } },
        { "hello",
            { "Cupid's arrow",
                "<p>Three members near you are waiting for a cupid's greeting today.</p>\n"
                "<p><a id=\"send\" href=\"/stamp_not_enough.php\">Send the cupid's arrow</a></p>\n" } },
        { "new_serviceopen",
            { "Open a service",
                "<p>Services open more of Zelmora: read every mail you receive, see who visited you, and stand out "
                "in searches.</p>\n"
                "<ul><li>Mail package, 1 month: 30 stamps</li><li>Visitors, 1 month: 20 stamps</li>"
                "<li>Top of the search, 1 week: 15 stamps</li></ul>\n"
                "<p><a href=\"/payment/index.php\">Buy stamps</a></p>\n" } },
    };
    return texts;
}

} // namespace

void WebPageHandlers::install(HostServer& web)
{
    // These handlers keep `this`, so the object must live as long as the server can call them.
    // mapTile() is static and needs no object.
    web.route("/mobile_service.php", [this](Exchange& exchange) { servicePage(exchange); });
    web.route("/mkt/summer.html", [this](Exchange& exchange) { activityPage(exchange); });
    web.route("/w/appm15/iphone/hdzq.jsp", [this](Exchange& exchange) { activitiesPage(exchange); });
    web.routeUnder("/tiles", [](Exchange& exchange) { mapTile(exchange); });
    // A failure here is logged and not passed on: the pages and tiles are still served, only
    // without the files.
    if (!web.serveFiles("/files", m_context.filesDirectory))
        kit::log::error("cannot serve the files of " + m_context.filesDirectory.string());
}

void WebPageHandlers::servicePage(Exchange& exchange)
{
    auto page = exchange.value("file");
    auto member = signedInMember(exchange);
    // An unknown name shows the home text, yet the span below still carries the name that was
    // asked for: file=abc gives the home title with "abc" in the span. An empty name counts as
    // "home" in both places.
    auto found = servicePageTexts().find(page.empty() ? "home" : page);
    const auto& text = found != servicePageTexts().end() ? found->second : servicePageTexts().at("home");
    std::string body = "<h1>" + escapeHtml(text.title) + "</h1>\n<span id=\"file\" class=\"page\">"
        + escapeHtml(page.empty() ? "home" : page) + "</span>\n";
    if (member)
        body += "<p class=\"who\">Signed in as <span id=\"member\">" + escapeHtml(member->nickname) + "</span></p>\n";
    else
        body += "<p class=\"who\" id=\"visitor\">Not signed in.</p>\n";
    // The text of this page speaks of three members, so the count here and the wording in the
    // table belong together.
    if (page == "hello")
        body += memberPictures(3);
    body += text.body;
    // Only the exact value 1 leaves the link out; a request without `noback` gets it.
    if (exchange.value("noback") != "1")
        body += "<p><a href=\"javascript:history.back()\">Back</a></p>\n";
    exchange.replyHtml(htmlPage(text.title, body));
}

void WebPageHandlers::activityPage(Exchange& exchange)
{
    std::string body = "<h1>Summer party</h1>\n" + memberPictures(4)
        + "<p>Meet 200 members at the lake on Saturday, 20 July, from 16:00: music, a barbecue and a boat trip at "
          "sunset.</p>\n"
          "<p>Places are free for members with a photo on their profile. Bring a friend!</p>\n"
          "<p><a href=\"/mobile_service.php?file=help\">How to get there</a></p>\n";
    exchange.replyHtml(htmlPage("Summer party", body));
}

void WebPageHandlers::activitiesPage(Exchange& exchange)
{
    // The links repeat paths set in install() and the "hello" key of the text table, so renaming
    // either means changing them here too.
    std::string body =
        "<h1>Activities</h1>\n"
        "<h2>Summer party</h2>\n<p>Saturday, 20 July, at the lake: meet 200 members.</p>\n"
        "<p><a href=\"/mkt/summer.html\">See the party</a></p>\n"
        "<h2>Photo week</h2>\n<p>Post a photo of your town on the square this week and win 50 stamps.</p>\n"
        "<h2>Cupid's day</h2>\n<p>Every cupid's arrow sent on Friday costs no stamp.</p>\n"
        "<p><a href=\"/mobile_service.php?file=hello\">Send a cupid's arrow</a></p>\n";
    exchange.replyHtml(htmlPage("Activities", body));
}

// "/tiles/Z/X/Y.png", or "Y@2x.png" for a screen of scale 2: a tile of the plain map.
void WebPageHandlers::mapTile(Exchange& exchange)
{
    int z = -1, x = -1, y = -1, consumed = 0;
    const auto& path = exchange.request()->path;
    if (std::sscanf(path.c_str(), "/tiles/%d/%d/%d%n", &z, &x, &y, &consumed) != 3)
        return exchange.replyText("no such tile", 404);
    std::string_view tail = std::string_view(path).substr(static_cast<std::size_t>(consumed));
    // The tail is compared whole, so ".png" with anything after it gets scale 0, as does any other
    // ending.
    int scale = tail == "@2x.png" ? 2 : tail == ".png" ? 1 : 0;
    auto png = scale > 0 ? PlainMapTile::png(z, x, y, scale) : std::string();
    // Catches both a tail with scale 0 and a tile for which PlainMapTile gave no bytes.
    if (png.empty())
        return exchange.replyText("no such tile", 404);
    exchange.replyBytes(png, "image/png");
}

std::string WebPageHandlers::memberPictures(int count)
{
    std::string pictures = "<p class=\"faces\">";
    // The count is of ids tried, not of pictures shown: 3 tries 10001, 10002 and 10003, and a
    // member who is missing or has no avatar is passed over without a substitute.
    for (std::int64_t uid = 10001; uid < 10001 + count; ++uid) {
        if (auto member = m_context.members.find(uid); member && !member->avatarFile.empty())
            pictures += "<img src=\"" + escapeHtml(m_context.avatarUrl(*member))
                + "\" width=\"64\" height=\"64\" alt=\"\">";
    }
    return pictures + "</p>\n";
}

std::optional<Member> WebPageHandlers::signedInMember(const Exchange& exchange)
{
    auto ch = exchange.value("ch");
    auto rh = exchange.value("rh");
    // Half a pair of credentials counts as none. No value is not an error to servicePage(), which
    // then shows the same page to a visitor.
    if (ch.empty() || rh.empty())
        return std::nullopt;
    // A hash cannot be turned back into an id, so each member with web keys is hashed in turn
    // until one equals `ch`. The work grows with the number of such members.
    for (auto uid : m_context.identities.membersWithWebKeys()) {
        // `ch` only says who the member claims to be; `rh` has to prove it. The first match ends
        // the search, so a wrong `rh` gives no member.
        if (md5Hex(std::to_string(uid)) == ch)
            return m_context.identities.verifyWebKey(uid, rh) ? m_context.members.find(uid) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace devservice
