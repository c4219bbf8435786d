#pragma once

// The named events the chat hub posts for the chat screens and lists, beside ZelmoraMsgUnRead and
// ZelmoraNewMsgCountChanged, which the application frame observes too. User information that is
// "the frame" is the received JSON object as it came. Objects are kit::Boxed values:
//
//   ZelmoraMsgChat          Boxed<shared_ptr<ChatMessage>>; user info: the frame, or null for a
//                           customer-service result. A live message read at once (its chat is
//                           open), every acknowledgement, every customer-service send result.
//   ZelmoraMsgNotify        no object; the frame. Every command without a handler of its own
//                           (typing 135, voice 164/165 among them).
//   ZelmoraMsgUserNotify    no object; the frame. A member notice was added.
//   ZelmoraOpenChatView     Boxed<uint32_t>: the uid whose chat opened.
//   ZelmoraChatFriendList   Boxed<vector<shared_ptr<UserInfo>>>: the chat friends of a cmd 60 list,
//                           only when it named at least one.
//   ZelmoraChatFriend       Boxed<shared_ptr<UserInfo>>: one friend's details (cmd 63).
//   ZelmoraUserState        Boxed<kit::Value>: the array of online uids of a cmd 124 answer; no
//                           object when it had none.
//   ZelmoraChatOnlineList   Boxed<vector<shared_ptr<UserInfo>>>: members online (cmd 61), also empty.
//   ZelmoraBuyService       no object; the frame of a cmd 125 answer.
//
// Member lists travel as the object because user information holds only plain values.

namespace zelmora {

inline constexpr const char* ZelmoraMsgChat = "ZelmoraMsgChat";
inline constexpr const char* ZelmoraMsgNotify = "ZelmoraMsgNotify";
inline constexpr const char* ZelmoraMsgUserNotify = "ZelmoraMsgUserNotify";
inline constexpr const char* ZelmoraOpenChatView = "ZelmoraOpenChatView";
inline constexpr const char* ZelmoraChatFriendList = "ZelmoraChatFriendList";
inline constexpr const char* ZelmoraChatFriend = "ZelmoraChatFriend";
inline constexpr const char* ZelmoraUserState = "ZelmoraUserState";
inline constexpr const char* ZelmoraChatOnlineList = "ZelmoraChatOnlineList";
inline constexpr const char* ZelmoraBuyService = "ZelmoraBuyService";

} // namespace zelmora
