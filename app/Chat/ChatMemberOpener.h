#pragma once

// Where a chat list takes the member of a row: a tap on the avatar opens the member's profile page,
// a tap on the row the chat with the member, which takes the whole screen (the tab bar hides).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kit::ui {
class ViewController;
}

namespace zelmora {

class UserInfo;

class ChatMemberOpener final {
public:
    using Rows = std::vector<std::shared_ptr<UserInfo>>;

    // A row past the end of `rows` (a stale tag) opens nothing.
    static void openProfile(kit::ui::ViewController& list, const Rows& rows, size_t row, uint32_t comeFrom);
    static void openChat(kit::ui::ViewController& list, const Rows& rows, size_t row);
    static void openChat(kit::ui::ViewController& list, const std::shared_ptr<UserInfo>& member);
};

} // namespace zelmora
