/*
 * Announces a sign-out by notification and, as a separate step, removes what the device keeps of a
 * member: the cached avatar and the stored sign-in. signOut() does not clear anything itself.
 */
#include "More/MemberSignOut.h"

#include "Common/KeychainItemWrapper.h"
#include "Common/SignOnCredentials.h"
#include "Connect/ImageCache.h"
#include "Handoff/NamedEvents.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/net/Url.h"

namespace zelmora {

void MemberSignOut::signOut()
{
    kit::NotificationCenter::defaultCenter().post(ZelmoraSignState, nullptr, { { "SignStatus", 0 } });
}

void MemberSignOut::clearUserInfo(const UserInfo& member, int32_t loginType)
{
    if (member.hasAvatar)
        removeCachedAvatar(member);
    // Login type 0 keeps its credentials in the keychain item; other types have an identity stored
    // per type.
    if (loginType == 0) {
        KeychainItemWrapper item(SignOnCredentials::kKeychainIdentifier, std::nullopt);
        item.resetKeychainItem();
    } else {
        SignOnCredentials::deleteOpenIdentity(loginType);
    }
}

// Finds the file by the name the image cache derives from the avatar's URL, so an empty or
// unparsable URL ends it early.
void MemberSignOut::removeCachedAvatar(const UserInfo& member)
{
    auto url = kit::Url::parse(member.avatarURL);
    if (!url || member.avatarURL.empty())
        return;
    // The avatar may never have been downloaded; nothing to delete then.
    (void)kit::FileManager::removeItem(ImageCache::directory() / ImageCache::fileNameForUrl(*url));
}

} // namespace zelmora
