#pragma once

// The named events the application frame posts and observes.

namespace zelmora {

// User information {"SignStatus": 1 signed in, 0 signed out}.
inline constexpr const char* ZelmoraSignState = "ZelmoraSignState";
// Object: the received chat message.
inline constexpr const char* ZelmoraMsgUnRead = "ZelmoraMsgUnRead";
// User information {"Number": the unread chat count}.
inline constexpr const char* ZelmoraNewMsgCountChanged = "ZelmoraNewMsgCountChanged";
// User information {"Number": the unread mail count}.
inline constexpr const char* ZelmoraNewMail = "ZelmoraNewMail";
// The platform's: the user's language changed.
inline constexpr const char* CurrentLocaleDidChangeNotification = "NSCurrentLocaleDidChangeNotification";

} // namespace zelmora
