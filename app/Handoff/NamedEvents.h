#pragma once

// The named events through which the frame and the features tell each other about changes, with
// what their user information carries. Events a single area posts and observes itself stay there
// (the token renewal's "ZelmoraTokenStatus" lives with the request actions).

namespace zelmora {

// {"SignStatus": 1 signed in, 0 signed out}: sign-on, binding, registration and sign-out.
inline constexpr const char* ZelmoraSignState = "ZelmoraSignState";
// Object: the received chat message, not read at once (the chat hub).
inline constexpr const char* ZelmoraMsgUnRead = "ZelmoraMsgUnRead";
// {"Number": the unread chat count} (the chat hub).
inline constexpr const char* ZelmoraNewMsgCountChanged = "ZelmoraNewMsgCountChanged";
// {"Number": the unread mail count}: the background assistant and the mail lists.
inline constexpr const char* ZelmoraNewMail = "ZelmoraNewMail";
// {"retcode": 0 handed to the chat hub, 1 refused because the link is down}, object
// kit::Boxed<std::shared_ptr<ChatMessage>>: a gift went out as a chat message (the gift screens and
// the purchase engine).
inline constexpr const char* ZelmoraGiftSendSucceeded = "ZelmoraGiftSendSucceeded";
// {"retcode": 0 waiting, 1 or 4 failed, 2 cleared, 3 confirmed by the service, "productId"}: the
// store observer, as a store purchase and its check progress.
inline constexpr const char* kInAppPurchaseManagerTransactionFinishedNotification =
    "kInAppPurchaseManagerTransactionFinishedNotification";
// Object kit::Boxed<std::shared_ptr<ProductInfo>>, the product: the purchase engine, after a
// completed purchase.
inline constexpr const char* kInAppPurchaseManagerTransactionSucceededNotification =
    "kInAppPurchaseManagerTransactionSucceededNotification";
// {"url": the opened URL's text}: the application delegate, for microblog sign-in callbacks.
inline constexpr const char* Notification_HandleOpenUrl = "Notification_HandleOpenUrl";
// No object, no user information: the signed-in member's avatar was uploaded (the profile page,
// the photo manager).
inline constexpr const char* NSNotification_Update_Avatar = "NSNotification_Update_Avatar";
// No object, no user information: the meet screen uploaded the signed-in member's avatar.
inline constexpr const char* uploadAvatarSucess = "uploadAvatarSucess";
// The platform's: the user's language changed.
inline constexpr const char* CurrentLocaleDidChangeNotification = "NSCurrentLocaleDidChangeNotification";

} // namespace zelmora
