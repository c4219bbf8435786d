/*
 * Updates the member after an upload, judges the review mark by the published address alone, and
 * counts the shown tips in the user defaults.
 */
#include "More/MoreAvatar.h"

#include "Modal/UserInfo.h"

#include "kit/foundation/UserDefaults.h"

namespace zelmora {

void MoreAvatar::applyUploadedAvatar(UserInfo& member, std::shared_ptr<kit::ui::Image> image)
{
    member.hasAvatar = true;
    member.avatarImage = std::move(image);
    member.avatarURL.clear();
}

bool MoreAvatar::needsReviewMark(const UserInfo& member)
{
    return member.avatarURL.empty() || member.avatarURL.find("xxzgxz") != std::string::npos;
}

bool MoreAvatar::takeAvatarTipTurn()
{
    auto& defaults = kit::UserDefaults::standard();
    const int shown = defaults.integerForKey(kUploadAvatarTipCount);
    if (shown >= kAvatarTipTimes)
        return false;
    // The turn is used up before the tip appears: stored counts 0 and 1 answer true, 2 answers
    // false.
    defaults.setInteger(kUploadAvatarTipCount, shown + 1);
    return true;
}

} // namespace zelmora
