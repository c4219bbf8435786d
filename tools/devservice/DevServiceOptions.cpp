/*
 * Turns the command line into a settings object by walking the arguments from left to right. Each
 * argument is first looked up in a table that maps option names to setter functions, which take
 * the next argument as their value; a name missing from the table is tried as a flag without
 * value. Setters write into a local object that starts with the header's defaults, so a failed
 * parse hands out nothing half filled. A repeated option overwrites the earlier value, and the
 * data directory is checked once all arguments are read.
 */
#include "tools/devservice/DevServiceOptions.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

namespace devservice {

namespace {

using Setter = std::function<bool(DevServiceOptions&, std::string_view)>;

// Accepts the text only if the whole of it is one number: "80x" fails because reading stops before
// the x, and empty text, a leading space or a plus sign fail as well. A number too large for Int
// is an error from from_chars, so 65536 is refused for a 16-bit port instead of wrapping to 0. On
// failure `out` keeps its old value.
template<typename Int>
bool parseInteger(std::string_view text, Int& out, Int minimum)
{
    Int value {};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum)
        return false;
    out = value;
    return true;
}

// The pointer to member is captured, so one function serves all the port options. Minimum 0 keeps
// 0 usable as the request for a free port; the upper limit of 65535 comes from the integer type.
Setter port(std::uint16_t DevServiceOptions::*member)
{
    return [member](DevServiceOptions& options, std::string_view text) {
        return parseInteger<std::uint16_t>(text, options.*member, 0);
    };
}

// The value is stored before it is judged, which does no harm because parse() drops the whole
// object when a setter returns false. Options that pass `allowEmpty` accept an explicit empty
// argument, which is how a default such as that of vipInfoWord can be cleared from the command
// line.
Setter text(std::string DevServiceOptions::*member, bool allowEmpty = false)
{
    return [member, allowEmpty](DevServiceOptions& options, std::string_view value) {
        options.*member = value;
        return allowEmpty || !value.empty();
    };
}

const std::map<std::string_view, Setter>& valueOptions()
{
    // Built on the first call and shared afterwards, so the iterators that parse() compares come
    // from the same map. The keys are views of string literals, which live as long as the program;
    // a key made from a temporary string would dangle.
    static const std::map<std::string_view, Setter> setters {
        { "--data",
            [](DevServiceOptions& o, std::string_view v) {
                o.dataDirectory = v;
                return !v.empty();
            } },
        { "--api-port", port(&DevServiceOptions::apiPort) },
        { "--geo-port", port(&DevServiceOptions::geoPort) },
        { "--web-port", port(&DevServiceOptions::webPort) },
        { "--mobile-web-port", port(&DevServiceOptions::mobileWebPort) },
        { "--chat-port", port(&DevServiceOptions::chatPort) },
        { "--microblog-port", port(&DevServiceOptions::microblogPort) },
        { "--demo-account", text(&DevServiceOptions::demoAccount) },
        { "--demo-password", text(&DevServiceOptions::demoPassword) },
        { "--token-lifetime",
            [](DevServiceOptions& o, std::string_view v) {
                // Minimum 1 refuses a lifetime of zero or less, so "0" is reported as an invalid
                // value.
                return parseInteger<std::int64_t>(v, o.tokenLifetimeSeconds, 1);
            } },
        { "--latest-version", text(&DevServiceOptions::latestVersion, true) },
        { "--update-url", text(&DevServiceOptions::updateUrl) },
        { "--registration-word", text(&DevServiceOptions::registrationWord, true) },
        { "--version-check-word", text(&DevServiceOptions::versionCheckWord, true) },
        { "--vip-info-word", text(&DevServiceOptions::vipInfoWord, true) },
        { "--web-prefix", text(&DevServiceOptions::webPrefix) },
        { "--chat-pay-word", text(&DevServiceOptions::chatPayWord) },
        { "--oauth1-consumer-key", text(&DevServiceOptions::oauth1ConsumerKey) },
        { "--oauth1-consumer-secret", text(&DevServiceOptions::oauth1ConsumerSecret) },
        { "--oauth2-app-key", text(&DevServiceOptions::oauth2AppKey) },
        { "--oauth2-app-secret", text(&DevServiceOptions::oauth2AppSecret) },
    };
    return setters;
}

// Runs after the table lookup has missed, so its error also covers stray words and the form
// "--api-port=8080", which is not split at the equals sign.
kit::Status applyFlag(DevServiceOptions& options, std::string_view flag)
{
    if (flag == "--log-stdout")
        options.logToStdout = true;
    else if (flag == "--no-splash")
        options.splash = false;
    else
        return kit::makeError("unknown option " + std::string(flag));
    return kit::ok();
}

} // namespace

// There are three outcomes: filled settings, an empty optional for help, or an error. Arguments
// are judged in order, so an unknown option before --help gives the error, while --help before it
// gives the help.
kit::Result<std::optional<DevServiceOptions>> DevServiceOptions::parse(int argc, const char* const* argv)
{
    DevServiceOptions options;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return std::optional<DevServiceOptions>();
        // The help test above sees option positions, not values: in "--data --help" the second
        // word is taken as the directory's name.
        auto setter = valueOptions().find(argument);
        if (setter == valueOptions().end()) {
            // Flags use up one argument. The `continue` is needed because `setter` is the end
            // iterator here and must not be dereferenced below.
            KIT_TRY(applyFlag(options, argument));
            continue;
        }
        // The bounds test must come first, as it keeps argv[i + 1] from being read when the option
        // is the last argument.
        if (i + 1 >= argc || !setter->second(options, argv[i + 1]))
            return kit::makeError("option " + std::string(argument) + " needs a valid value");
        // Steps over the value just used. With "--api-port 8080" at positions 1 and 2, i becomes 2
        // here and the loop goes on at 3.
        ++i;
    }
    // The setter of --data refuses an empty value, so an empty path here means that the option was
    // not given.
    if (options.dataDirectory.empty())
        return kit::makeError("--data DIR is required");
    return std::optional<DevServiceOptions>(std::move(options));
}

// The text is written by hand and not built from the option table or the member defaults, so a new
// option or a changed default has to be entered here too.
std::string DevServiceOptions::helpText()
{
    return R"(Usage: zelmora-devservice --data DIR [options]

A local stand-in of the Zelmora service for development, demos and end-to-end tests. It listens on
127.0.0.1 and prints one JSON line with the ports it took, then serves until interrupted.

  --data DIR                 folder for the database, generated files, the request log and the
                             outbox of SMS codes and mails (created when missing)
  --api-port N               main API host port (0, the default: a free port)
  --geo-port N               second API host port (/geo/...)
  --web-port N               web pages host port (service pages, images, emoticon packs)
  --mobile-web-port N        mobile web host port (open-identity sign-in pages)
  --chat-port N              chat server port (member01@zelmora.local answers every message)
  --microblog-port N         the two microblog services (OAuth 1.0 token calls, authorization page
                             and posts; OAuth 2.0 authorization, token and posts)
  --demo-account TEXT        demo account (default demo@zelmora.local)
  --demo-password TEXT       its password (default demo1234)
  --token-lifetime SECONDS   login tokens expire after this long (default 3600)
  --log-stdout               also print every request log line on standard output
  --latest-version V         offer an update to clients older than V (default: none)
  --update-url URL           where that update is
  --registration-word WORD   check registration tokens with this shared word (default: unchecked)
  --version-check-word WORD  check version-check tokens with this shared word (default: unchecked)
  --vip-info-word WORD       check featured-members tokens with this word (default: the client's)
  --web-prefix TEXT          prefix of the web-page credential rh (default zelmora.test)
  --chat-pay-word WORD       word inside the pay-per-chat signature rh (default zp)
  --oauth1-consumer-key K, --oauth1-consumer-secret S, --oauth2-app-key K, --oauth2-app-secret S
                             the client's keys with the microblog services (default: the client's)
  --no-splash                answer that there is no splash to show
  --help                     this text

Test controls, on the main API host (GET or POST):
  /_admin/expire-token       token=T or uid=N (or neither: every token) expires now
  /_admin/fail-next          count=N (default 1): the next N requests that carry a token answer -1025
  /_admin/refuse-signon      retcode=R msg=TEXT times=N (default 1; 0: until reset)
  /_admin/reset              clears the two above
  /_admin/chat-drop          uid=N (or none: everyone) the chat connection ends
  /_admin/chat-redirect      uid=N host=NAME: a redirect frame (cmd 57) to NAME (no host: without one)
  /_admin/chat-send          uid=N frame=TEXT: TEXT goes to the member as one frame body
)";
}

} // namespace devservice
