/*
 * Answers the client's small background requests, mostly from the options and from fixed data; the
 * location upload is the one that hands data to the member store. install() binds the paths, and
 * the handlers follow one pattern: ask TokenGate where a login matters, check the fields, then
 * send one JSON reply. When admit() refuses, they return without a reply of their own.
 */
#include "tools/devservice/AssistHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/TokenGate.h"

#include <array>
#include <charconv>
#include <cmath>
#include <ctime>

namespace devservice {

namespace {

// Success is not one number: the version check answers 0 when there is nothing new, accepted()
// answers 1, and the location upload answers 0 under `code`.
constexpr int UP_TO_DATE = 0;
constexpr int UPDATE_OFFERED = 1;
constexpr double SPLASH_SECONDS = 3.0;

kit::Value accepted() { return { { "retcode", 1 }, { "msg", "" } }; }

// The date is that of the process's own time zone. localtime_r fills the caller's struct, so
// request threads share no static buffer.
std::string localDate(std::int64_t seconds)
{
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local {};
    localtime_r(&time, &local);
    std::array<char, 16> text {};
    std::strftime(text.data(), text.size(), "%Y-%m-%d", &local);
    return text.data();
}

// Reads the number at `position` and moves past the dot after it: "1.10" gives 1 and position 2,
// then 10 and position 4. A piece that does not start with a number, or a version that has ended,
// counts as 0.
long versionPart(std::string_view version, size_t& position)
{
    long value = 0;
    auto end = version.find('.', position);
    auto piece = version.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
    std::from_chars(piece.data(), piece.data() + piece.size(), value);
    position = end == std::string_view::npos ? version.size() : end + 1;
    return value;
}

// The location as the client writes it: {"lng":..,"lat":..} with optional unquoted codes.
std::optional<kit::Value> readLocation(std::string_view text)
{
    auto location = kit::parseJson(text);
    if (!location || !location->is_object())
        return std::nullopt;
    // Both coordinates must be present as numbers, which is what lets uploadLocation() read them
    // without checking again.
    auto* longitude = kit::findValue(*location, "lng");
    auto* latitude = kit::findValue(*location, "lat");
    if (!longitude || !latitude || !longitude->is_number() || !latitude->is_number())
        return std::nullopt;
    if (std::abs(longitude->get<double>()) > 180 || std::abs(latitude->get<double>()) > 90)
        return std::nullopt;
    return location;
}

kit::Value product(const std::string& id, const char* type, const char* name, const char* price, int count)
{
    return { { "productid", "zelmora." + id }, { "zmpid", id }, { "type", type }, { "name", name }, { "price", price },
        { "num", count }, { "desc", std::string(name) + " for " + price } };
}

// The same small offer at every place an action can lack stamps or a service.
kit::Value interceptOffer()
{
    const char* kinds[] = { "fate", "mail", "chat", "userinfo", "gift", "starface", "qbt", "trust", "searchc",
        "searchm", "lifephoto", "lastlogin", "wholookme" };
    kit::Value products = kit::Value::object();
    kit::Value titles = kit::Value::object();
    // Every kind gets the same three products in `info` and its titles under the same key in
    // `msg`, which is an object here and not the usual text.
    for (const char* kind : kinds) {
        products[kind] = kit::Value { product("101", "stamp", "10 stamps", "0.99", 10),
            product("102", "stamp", "50 stamps", "3.99", 50), product("201", "service", "One month of membership", "9.99", 1) };
        titles[kind] = { { "stamp", "Buy stamps" }, { "service", "Or become a member" } };
    }
    return { { "retcode", 1 }, { "msg", titles }, { "info", products } };
}

// A missing code becomes an empty string, so a location with coordinates alone is accepted too.
std::string codeText(const kit::Value& location, const char* key)
{
    auto* code = kit::findValue(location, key);
    return code ? kit::stringValue(*code).value_or("") : std::string();
}

} // namespace

void AssistHandlers::install(HostServer& api, HostServer& geo, HostServer& web, HostServer& mobileWeb)
{
    // The handlers capture `this`, so the object has to outlive the serving of requests.
    api.route("/mobile/get_version.php", [this](Exchange& exchange) { checkVersion(exchange); });
    api.route("/mobile/record_pushid.php", [this](Exchange& exchange) { registerPushToken(exchange); });
    api.route("/mobile/ios_qdhm.php", [this](Exchange& exchange) { splashInformation(exchange); });
    api.route("/photo/http_empack_list.php", [this](Exchange& exchange) { emoticonPacks(exchange); });
    api.routeAction("/app.php", "interceptPro", [this](Exchange& exchange) { interceptProducts(exchange); });
    geo.route("/geo/userGeoInfo.php", [this](Exchange& exchange) { uploadLocation(exchange); });
    for (const char* record : { "/mkt/pushrecordclk", "/mkt/adviewclk" })
        web.route(record, [](Exchange& exchange) { exchange.replyJson(accepted()); });
    // The install report goes to an advertising network's host; whichever host the client is
    // pointed at for it answers as that host does: status 200 and a body.
    for (HostServer* host : { &api, &geo, &web, &mobileWeb })
        host->route("/f0", [](Exchange& exchange) { exchange.replyText("ok"); });
}

int AssistHandlers::compareVersions(std::string_view a, std::string_view b)
{
    size_t positionA = 0;
    size_t positionB = 0;
    // Runs until both versions are used up, the shorter one supplying zeros: "1.9" equals "1.9.0",
    // while "1.10" against "1.9" is decided by 10 > 9.
    while (positionA < a.size() || positionB < b.size()) {
        long partA = versionPart(a, positionA);
        long partB = versionPart(b, positionB);
        if (partA != partB)
            return partA < partB ? -1 : 1;
    }
    return 0;
}

void AssistHandlers::checkVersion(Exchange& exchange)
{
    // An empty word switches the token check off. Otherwise the token must be the MD5 hex text of
    // device id, word and channel id, joined in this order without separators.
    const auto& word = m_context.options.versionCheckWord;
    if (!word.empty()) {
        auto expected = md5Hex(exchange.value("deviceid") + word + exchange.value("channelid"));
        if (!equalInConstantTime(expected, exchange.value("token")))
            return exchange.replyJson({ { "retcode", -1 }, { "msg", "wrong check token" } });
    }
    const auto& latest = m_context.options.latestVersion;
    // With no latest version set, no update is offered. A client ahead of it counts as up to date,
    // while an empty `version` compares as 0 and so is offered any version above that.
    if (latest.empty() || compareVersions(exchange.value("version"), latest) >= 0)
        return exchange.replyJson({ { "retcode", UP_TO_DATE }, { "msg", "" } });
    exchange.replyJson({ { "retcode", UPDATE_OFFERED }, { "url", m_context.options.updateUrl },
        { "msg", "Version " + latest + " is available." } });
}

void AssistHandlers::registerPushToken(Exchange& exchange)
{
    // A visitor registers the device alone; a member's registration carries uid and token.
    if (exchange.fields().has("uid") && !TokenGate::admit(m_context, exchange))
        return;
    if (exchange.value("pushid").empty())
        return exchange.replyJson({ { "retcode", -1 }, { "msg", "pushid is missing" } });
    exchange.replyJson(accepted());
}

void AssistHandlers::splashInformation(Exchange& exchange)
{
    // A visitor without a token gets the splash too, but a token that is sent has to pass.
    if (exchange.fields().has("token") && !TokenGate::admit(m_context, exchange))
        return;
    if (!m_context.options.splash)
        return exchange.replyJson({ { "retcode", 0 }, { "msg", "" } });
    // Read once, so both dates count from the same moment. The period runs from yesterday to 30
    // days ahead, which still covers a client whose date is a day behind.
    auto now = m_context.now();
    kit::Value images = kit::Value::array();
    for (const char* name : { "splash-1.jpg", "splash-2.jpg" })
        images.push_back(m_context.fileUrl("splash", name));
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "begin", localDate(now - 86400) },
        { "end", localDate(now + 30 * 86400) }, { "duration", SPLASH_SECONDS }, { "images", images } });
}

void AssistHandlers::emoticonPacks(Exchange& exchange)
{
    auto packs = m_packs.list();
    if (packs.isError())
        return exchange.replyJson({ { "retcode", -1 }, { "msg", packs.error().message } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "eminfo", std::move(packs.value()) } });
}

void AssistHandlers::interceptProducts(Exchange& exchange)
{
    if (!TokenGate::admit(m_context, exchange))
        return;
    if (exchange.value("func") != "levelProductList")
        return exchange.replyJson({ { "retcode", -1 }, { "msg", "unknown func" } });
    exchange.replyJson(interceptOffer());
}

void AssistHandlers::uploadLocation(Exchange& exchange)
{
    // The position is stored for the uid that admit() returns, and only after `loc` has passed
    // readLocation().
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto location = readLocation(exchange.value("loc"));
    if (!location)
        return exchange.replyJson({ { "code", -1 }, { "msg", "loc is no location" } });
    bool stored = m_context.members.setLocation(*uid, (*location)["lng"].get<double>(), (*location)["lat"].get<double>(),
        codeText(*location, "location"), codeText(*location, "sublocation"));
    exchange.replyJson({ { "code", stored ? 0 : -1 }, { "msg", "" } });
}

} // namespace devservice
