#pragma once

// The jump codes by which pushes, web pages, ads, mail rows and the welcome page ask the frame for a
// tab or a screen (App/JumpTable.cpp maps every code). A code is also the screen code of the screen
// it opens, or of the screen shown inside the home it opens. Every other number opens nothing.

#include <cstdint>

namespace zelmora::JumpCode {

// The tabs. The square is tab 3 but code 5.
constexpr uint32_t MatchTab = 0;
constexpr uint32_t MailTab = 1;   // The mail home keeps its segment.
constexpr uint32_t SearchTab = 2; // The only tab open to visitors.
constexpr uint32_t OwnPageTab = 4;
constexpr uint32_t SquareTab = 5;

constexpr uint32_t BuyCentre = 3; // With the product group to show, or none.
constexpr uint32_t MemberPage = 6;
constexpr uint32_t ChatHome = 7;
constexpr uint32_t SignIn = 9;
constexpr uint32_t WelcomePage = 10; // Also open to visitors.
constexpr uint32_t WebPage = 11;     // A page of the service's own hosts, by its address.

// The mail home's segments 1 to 3 (the code less 100) and 0.
constexpr uint32_t MailUnread = 101;
constexpr uint32_t MailInbox = 102;
constexpr uint32_t MailOutbox = 103;
constexpr uint32_t Conversations = 704;

constexpr uint32_t ServiceExchange = 301;
constexpr uint32_t AccountCentre = 302;
constexpr uint32_t ServiceCentre = 303;
// The buy centre opened on one of its product groups.
constexpr uint32_t BuyStamps = 304;
constexpr uint32_t BuyPreferential = 305;
constexpr uint32_t BuyDiamond = 306;
constexpr uint32_t BuyMailSend = 307;
constexpr uint32_t BuyMailRead = 308;

constexpr uint32_t Focus = 401;
constexpr uint32_t ProfileManager = 405;
constexpr uint32_t FindFate = 408;
constexpr uint32_t ActivityPage = 409;
constexpr uint32_t GiftsReceived = 410; // My gifts, segment 0.
constexpr uint32_t GiftsGiven = 411;    // My gifts, segment 1.
constexpr uint32_t GiftAccount = 412;
constexpr uint32_t OnlineAlert = 413;
constexpr uint32_t Authentication = 414;

constexpr uint32_t Map = 501;
constexpr uint32_t WhoLookedAtMe = 502;
constexpr uint32_t Shake = 503;
constexpr uint32_t Nearby = 505;
constexpr uint32_t Intimate = 506;
constexpr uint32_t CupidArrow = 508;
constexpr uint32_t Impress = 509;
constexpr uint32_t Meet = 510;
constexpr uint32_t Broadcast = 511;
constexpr uint32_t Appearance = 514;
constexpr uint32_t TogetherSearch = 515;

constexpr uint32_t LifePhotos = 602;
constexpr uint32_t GiftStore = 604;
constexpr uint32_t Trust = 605;
constexpr uint32_t GiftPack = 606;

constexpr uint32_t ChatFriends = 703;  // The chat home, segment 0.
constexpr uint32_t ChatContacts = 705; // The chat home, segment 1.

} // namespace zelmora::JumpCode
