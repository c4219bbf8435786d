#pragma once

// The local stand-in of the service: four hosts on 127.0.0.1 (main API, second API, web pages,
// mobile web), each an HTTP server with its own thread, a fifth that plays the two outside
// microblog services, and the chat server, over one SQLite file
// in the data folder, seeded with demo members. Started by the program and, in-process, by tests.

#include "tools/devservice/AccountHandlers.h"
#include "tools/devservice/ActivityHandlers.h"
#include "tools/devservice/AdHandlers.h"
#include "tools/devservice/AdminHandlers.h"
#include "tools/devservice/AlbumHandlers.h"
#include "tools/devservice/AssistHandlers.h"
#include "tools/devservice/ChatAdminHandlers.h"
#include "tools/devservice/ChatListHandlers.h"
#include "tools/devservice/ChatScreenHandlers.h"
#include "tools/devservice/ChatServer.h"
#include "tools/devservice/Database.h"
#include "tools/devservice/DevServiceOptions.h"
#include "tools/devservice/FateFindHandlers.h"
#include "tools/devservice/FeaturedHandlers.h"
#include "tools/devservice/GiftHandlers.h"
#include "tools/devservice/GreetingHandlers.h"
#include "tools/devservice/GreetingStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/IntimateHandlers.h"
#include "tools/devservice/MailExchangeHandlers.h"
#include "tools/devservice/MailHandlers.h"
#include "tools/devservice/MatchHandlers.h"
#include "tools/devservice/MeetHandlers.h"
#include "tools/devservice/MicroblogHandlers.h"
#include "tools/devservice/OpenIdentityHandlers.h"
#include "tools/devservice/OwnProfileHandlers.h"
#include "tools/devservice/ProfileHandlers.h"
#include "tools/devservice/PurchaseHandlers.h"
#include "tools/devservice/PurchaseStore.h"
#include "tools/devservice/RankingHandlers.h"
#include "tools/devservice/RecommendedAppsHandlers.h"
#include "tools/devservice/RecoveryHandlers.h"
#include "tools/devservice/RegistrationHandlers.h"
#include "tools/devservice/RelationHandlers.h"
#include "tools/devservice/RelationStore.h"
#include "tools/devservice/RequestLog.h"
#include "tools/devservice/SearchHandlers.h"
#include "tools/devservice/ServiceContext.h"
#include "tools/devservice/ServiceMailHandlers.h"
#include "tools/devservice/SignOnHandlers.h"
#include "tools/devservice/SquareHandlers.h"
#include "tools/devservice/StarFaceHandlers.h"
#include "tools/devservice/VoiceHandlers.h"
#include "tools/devservice/WebPageHandlers.h"

#include "kit/foundation/Result.h"

#include <functional>
#include <memory>

namespace devservice {

class DevService {
    struct Private {
        explicit Private() = default;
    };

public:
    using Clock = std::function<std::int64_t()>;

    // Opens (or creates and seeds) the data folder, binds the four hosts and starts serving.
    static kit::Result<std::unique_ptr<DevService>> start(DevServiceOptions options, Clock now = systemClock());
    static Clock systemClock();

    DevService(Private, DevServiceOptions options, std::unique_ptr<Database> database, Clock now);
    ~DevService();
    DevService(const DevService&) = delete;
    DevService& operator=(const DevService&) = delete;

    void stop();
    const HostUrls& urls() const { return m_context.urls; }
    const DevServiceOptions& options() const { return m_options; }
    // The line printed on start, for scripts and tests: the ports and addresses taken, the demo
    // account, and the files written into the data folder.
    std::string readyLine() const;

    static std::filesystem::path requestLogPath(const std::filesystem::path& dataDirectory);
    static std::filesystem::path outboxPath(const std::filesystem::path& dataDirectory);

private:
    kit::Status bindHosts();
    void installHandlers();

    DevServiceOptions m_options;
    std::unique_ptr<Database> m_database;
    MemberStore m_members;
    TokenStore m_tokens;
    CodeStore m_codes;
    IdentityStore m_identities;
    GreetingStore m_greetings;
    PurchaseStore m_purchases;
    TokenControls m_controls;
    Outbox m_outbox;
    RequestLog m_log;
    ServiceContext m_context;
    HostServer m_api;
    HostServer m_geo;
    HostServer m_web;
    HostServer m_mobileWeb;
    HostServer m_microblog;
    ChatServer m_chat;
    SignOnHandlers m_signOn;
    RegistrationHandlers m_registration;
    RecoveryHandlers m_recovery;
    RelationStore m_relations;
    ProfileHandlers m_profiles;
    RelationHandlers m_relationHandlers;
    ActivityHandlers m_activities;
    AlbumHandlers m_albums;
    VoiceHandlers m_voice;
    OpenIdentityHandlers m_openIdentities;
    AssistHandlers m_assist;
    WebPageHandlers m_webPages;
    GreetingHandlers m_greetingHandlers;
    SearchHandlers m_search;
    PurchaseHandlers m_purchaseHandlers;
    AccountHandlers m_accountHandlers;
    AdminHandlers m_admin;
    ChatAdminHandlers m_chatAdmin;
    ServiceMailHandlers m_serviceMail;
    AdHandlers m_ads;
    ChatScreenHandlers m_chatScreen;
    ChatListHandlers m_chatLists;
    MicroblogHandlers m_microblogs;
    RecommendedAppsHandlers m_recommendedApps;
    MatchHandlers m_match;
    GiftHandlers m_gifts;
    OwnProfileHandlers m_ownProfiles;
    MailHandlers m_mail;
    MailExchangeHandlers m_mailExchange;
    SquareHandlers m_square;
    FeaturedHandlers m_featured;
    StarFaceHandlers m_starFace;
    FateFindHandlers m_fateFind;
    RankingHandlers m_ranking;
    IntimateHandlers m_intimate;
    MeetHandlers m_meet;
};

} // namespace devservice
