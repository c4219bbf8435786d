/*
 * Builds the whole service out of its stores, hosts and handler groups and controls its life.
 * start() opens the database, constructs the object, seeds the data, binds the ports, installs the
 * handlers and only then lets the servers run. The handler groups reach the shared stores and
 * settings through the one m_context, whose addresses are filled in by bindHosts(). Where one
 * group needs another's work, such as a greeting that must become a mail, installHandlers()
 * connects them with a callback. stop() ends the servers and also runs on destruction.
 */
#include "tools/devservice/DevService.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"
#include "kit/services/StoreReceipt.h"

#include "tools/devservice/DemoSeeder.h"
#include "tools/devservice/Digests.h"

#include <unistd.h>

#include <chrono>

namespace devservice {

namespace {

std::filesystem::path filesDirectoryOf(const std::filesystem::path& dataDirectory) { return dataDirectory / "files"; }

} // namespace

// An error at any step returns early and destroys the half-built service, whose destructor calls
// stop(). The servers' stop() therefore has to cope with servers that were never bound or started.
kit::Result<std::unique_ptr<DevService>> DevService::start(DevServiceOptions options, Clock now)
{
    std::error_code error;
    // With the error code a failure comes back as a Result instead of an exception.
    std::filesystem::create_directories(options.dataDirectory, error);
    if (error)
        return kit::makeError("cannot create " + options.dataDirectory.string() + ": " + error.message());
    KIT_TRY_ASSIGN(database, Database::open(options.dataDirectory / "devservice.sqlite"));
    // std::make_unique needs a public constructor; the Private argument still keeps others out,
    // since only this class can name that type. `options` is moved from here, so the database path
    // above had to be read first.
    auto service = std::make_unique<DevService>(Private {}, std::move(options), std::move(database), std::move(now));
    KIT_TRY(DemoSeeder(service->m_context).seed());
    KIT_TRY(service->m_serviceMail.prepare());
    KIT_TRY(service->m_mail.prepare());
    KIT_TRY(service->m_purchases.prepare());
    // All ports are taken before any server starts, so a port in use ends the start before a
    // request is answered.
    KIT_TRY(service->bindHosts());
    // Before the servers start, so that the first request already finds all handlers and callbacks
    // in place.
    service->installHandlers();
    for (HostServer* host : { &service->m_api, &service->m_geo, &service->m_web, &service->m_mobileWeb, &service->m_microblog })
        host->start();
    service->m_chat.start();
    return service;
}

// Whole seconds since 1970. A clock passed to start() must use the same unit, because the seeder
// works out years and login times from it.
DevService::Clock DevService::systemClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
}

// Members are built in the order of their declaration in the class, and this list follows it. The
// order matters: the stores need the database, m_context needs the stores, and the handlers need
// m_context. The paths are taken from m_options because `options` has been moved from by then. The
// addresses in m_context start out empty.
DevService::DevService(Private, DevServiceOptions options, std::unique_ptr<Database> database, Clock now)
    : m_options(std::move(options))
    , m_database(std::move(database))
    , m_members(*m_database)
    , m_tokens(*m_database)
    , m_codes(*m_database)
    , m_identities(*m_database)
    , m_greetings(*m_database)
    , m_purchases(*m_database)
    , m_outbox(outboxPath(m_options.dataDirectory))
    , m_log(requestLogPath(m_options.dataDirectory), m_options.logToStdout)
    , m_context { m_options, m_members, m_tokens, m_codes, m_identities, m_controls, m_outbox, std::move(now),
        filesDirectoryOf(m_options.dataDirectory), randomHex(32), {} }
    , m_api(HostRole::Api, m_log)
    , m_geo(HostRole::Geo, m_log)
    , m_web(HostRole::Web, m_log)
    , m_mobileWeb(HostRole::MobileWeb, m_log)
    , m_microblog(HostRole::Microblog, m_log)
    , m_chat(m_context, *m_database)
    , m_signOn(m_context)
    , m_registration(m_context)
    , m_recovery(m_context)
    , m_relations(m_context)
    , m_profiles(m_context, m_relations)
    , m_relationHandlers(m_context, m_relations)
    , m_activities(m_context, m_relations)
    , m_albums(m_context)
    , m_voice(m_context)
    , m_openIdentities(m_context)
    , m_assist(m_context)
    , m_webPages(m_context)
    , m_greetingHandlers(m_context, m_greetings)
    , m_search(m_context, *m_database)
    , m_purchaseHandlers(m_context, m_purchases, m_greetings, kit::services::StoreReceipt::kDefaultSigningKey)
    , m_accountHandlers(m_context, m_purchases, m_greetings)
    , m_admin(m_context)
    , m_chatAdmin(m_chat)
    , m_serviceMail(m_context, *m_database)
    , m_ads(m_context)
    , m_chatScreen(m_context, m_greetings)
    , m_chatLists(m_context, m_chat)
    , m_microblogs(m_context)
    , m_recommendedApps(m_context)
    , m_match(m_context, m_greetings)
    , m_gifts(m_context)
    , m_ownProfiles(m_context)
    , m_mail(m_context, *m_database, m_greetings)
    , m_mailExchange(m_context, *m_database)
    , m_square(m_context)
    , m_featured(m_context)
    , m_starFace(m_context)
    , m_fateFind(m_context)
    , m_ranking(m_context)
    , m_intimate(m_context)
    , m_meet(m_context)
{
}

// The handlers are declared after the hosts and so are destroyed before them. Stopping the servers
// first keeps their threads from calling handlers that are gone.
DevService::~DevService() { stop(); }

// Runs a second time from the destructor if the owner has already called it, so stopping a stopped
// server must do no harm.
void DevService::stop()
{
    for (HostServer* host : { &m_api, &m_geo, &m_web, &m_mobileWeb, &m_microblog })
        host->stop();
    m_chat.stop();
}

kit::Status DevService::bindHosts()
{
    const std::pair<HostServer*, std::uint16_t> hosts[] = { { &m_api, m_options.apiPort }, { &m_geo, m_options.geoPort },
        { &m_web, m_options.webPort }, { &m_mobileWeb, m_options.mobileWebPort }, { &m_microblog, m_options.microblogPort } };
    // The first port that can't be taken ends the loop; hosts bound before it are let go when
    // start() drops the service.
    for (auto [host, port] : hosts)
        KIT_TRY(host->bind(port));
    KIT_TRY(m_chat.bind(m_options.chatPort));
    // Filled by position, so the order here must match the fields of HostUrls. readyLine() and
    // urls() give useful addresses only after this.
    m_context.urls = { m_api.baseUrl(), m_geo.baseUrl(), m_web.baseUrl(), m_mobileWeb.baseUrl(), m_microblog.baseUrl() };
    return kit::ok();
}

void DevService::installHandlers()
{
    m_signOn.install(m_api);
    m_registration.install(m_api);
    m_recovery.install(m_api);
    m_profiles.install(m_api, m_geo);
    m_ownProfiles.install(m_api);
    m_relationHandlers.install(m_api);
    m_activities.install(m_geo);
    m_albums.install(m_api);
    m_voice.install(m_api);
    m_openIdentities.install(m_api, m_mobileWeb);
    m_assist.install(m_api, m_geo, m_web, m_mobileWeb);
    m_webPages.install(m_web);
    m_greetingHandlers.install(m_api);
    m_search.install(m_geo);
    m_purchaseHandlers.install(m_api, m_web);
    m_accountHandlers.install(m_api);
    m_admin.install(m_api);
    m_chatAdmin.install(m_api);
    m_serviceMail.install(m_api);
    m_ads.install(m_web);
    m_chatScreen.install(m_api);
    m_chatLists.install(m_geo);
    m_microblogs.install(m_microblog);
    m_recommendedApps.install(m_api);
    m_match.install(m_api, m_geo);
    m_gifts.install(m_api);
    m_mail.install(m_api);
    m_mailExchange.install(m_api);
    m_square.install(m_geo);
    // The callbacks hold a bare `this`. That works because the service can be neither copied nor
    // moved, and its destructor stops the servers before any member goes.
    m_greetingHandlers.setOnDelivered([this](std::int64_t from, std::int64_t to, const std::string& text) {
        // A failed delivery is only logged; nothing is reported back to the greeting handlers.
        if (!m_mail.deliver(from, to, text))
            kit::log::warning("devservice: a written mail could not be put into the boxes");
    });
    m_voice.setOnMailClip([this](std::int64_t from, std::int64_t to, std::int64_t length, const std::string& content) {
        // Turns milliseconds into seconds, rounded to the nearest: 2600 gives 3 s, 1499 gives 1 s
        // and 400 gives 0 s.
        std::string note = "(voice message, " + std::to_string((length + 500) / 1000) + " s)";
        std::string text = kit::text::trim(content);
        // Content of nothing but blanks counts as none, and the mail then holds the note alone.
        if (!m_mail.deliver(from, to, text.empty() ? note : note + " " + text))
            kit::log::warning("devservice: a voice mail could not be put into the boxes");
    });
    m_featured.install(m_api, m_web);
    m_starFace.install(m_api);
    m_fateFind.install(m_api);
    m_ranking.install(m_api); // After the gift handlers: it passes their giftsystem calls on.
    m_intimate.install(m_geo);
    m_meet.install(m_api);
}

// Builds one JSON object. Call it after start() has succeeded: the ports are asked of the servers
// themselves, not read from the options.
std::string DevService::readyLine() const
{
    kit::Value line = {
        { "event", "ready" },
        { "pid", static_cast<long long>(getpid()) },
        { "api", m_context.urls.api },
        { "geo", m_context.urls.geo },
        { "web", m_context.urls.web },
        { "mobileWeb", m_context.urls.mobileWeb },
        { "microblog", m_context.urls.microblog },
        { "chat", "127.0.0.1:" + std::to_string(m_chat.port()) },
        { "ports",
            { { "api", m_api.port() }, { "geo", m_geo.port() }, { "web", m_web.port() },
                { "mobileWeb", m_mobileWeb.port() }, { "microblog", m_microblog.port() }, { "chat", m_chat.port() } } },
        { "chatDemoMember", m_chat.demoMemberUid() },
        { "demoAccount", m_options.demoAccount },
        { "demoPassword", m_options.demoPassword },
        { "demoLocation", m_options.demoLocation },
        { "requestLog", requestLogPath(m_options.dataDirectory).string() },
        { "outbox", outboxPath(m_options.dataDirectory).string() },
    };
    return kit::toJsonText(line);
}

// Static, like outboxPath(), so that the constructor can use it while the members are still being
// built, and readyLine() reports the very path the log was opened with.
std::filesystem::path DevService::requestLogPath(const std::filesystem::path& dataDirectory)
{
    return dataDirectory / "requests.log";
}

std::filesystem::path DevService::outboxPath(const std::filesystem::path& dataDirectory) { return dataDirectory / "outbox.log"; }

} // namespace devservice
