#pragma once

// The member's own avatar on the More hub: what an accepted upload changes on the member, when the
// header marks the avatar as waiting for review, and the tip after an upload, which an
// installation sees at most twice.

#include <memory>

namespace kit::ui {
class Image;
}

namespace zelmora {

class UserInfo;

class MoreAvatar {
public:
    static constexpr const char* kUploadAvatarTipCount = "UploadAvatarTipCount";
    static constexpr int kAvatarTipTimes = 2;

    // The new avatar waits for review: the member has it, shows it, and has no published address.
    static void applyUploadedAvatar(UserInfo& member, std::shared_ptr<kit::ui::Image> image);
    // No published address, or the service's placeholder address.
    static bool needsReviewMark(const UserInfo& member);
    // Counts the tip as shown when it may still be shown; answers whether to show it.
    static bool takeAvatarTipTurn();
};

} // namespace zelmora
