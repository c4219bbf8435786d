// A member's chat store file as the store finds it on the device, damaged or made by something
// else: the store must always open (a file it cannot use is set aside for a new one), and reading
// and writing it must neither crash nor run away.

#include "Chat/ChatDataBase.h"
#include "Common/ShareData.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/FileManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr std::uint32_t kMember = 7001;

void signIn()
{
    static const bool signedIn = [] {
        auto member = std::make_shared<zelmora::UserInfo>();
        member->uid = kMember;
        zelmora::ShareData::sharedInstance().setCurUserInfo(member);
        return true;
    }();
    (void)signedIn;
}

// Every query of the store, over what the file holds.
void readAll(zelmora::ChatDataBase& store)
{
    for (const auto& partner : store.getAllConversation()) {
        auto page =
            store.getChatMsgFromUser(partner->uid, zelmora::ChatDataBase::kNewest, zelmora::ChatDataBase::kNewest);
        if (!page.empty())
            (void)store.getChatMsgFromUser(partner->uid, page.back()->createdAt, page.back()->pk);
        (void)store.numberOfUnReadChatMsgFrom(partner->uid);
        (void)store.getChatFriendWithUid(partner->uid);
    }
    (void)store.getUnReadConversation();
    (void)store.numberOfUnreadChatMsg();
    (void)store.numberOfFriendWithUnreadChatMsg();
    (void)store.getAllChatFriends();
    (void)store.getConfig("update_chat_friend_time");
    (void)store.hasChatMsgWithId(1, "1");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)fuzz::storageRoot();
    signIn();
    auto path = zelmora::ChatDataBase::storePath();
    std::error_code ignored;
    std::filesystem::remove_all(path.parent_path(), ignored); // What the previous input left, set aside or not.
    std::filesystem::create_directories(path.parent_path());
    if (kit::FileManager::writeFileAtomically(path, fuzz::bytesOf(data, size)).isError())
        return 0;

    zelmora::ChatDataBase store;
    fuzz::require(store.openDB(), "any file leaves an open store");
    readAll(store);
    zelmora::ChatMessage message;
    message.friendUid = 9001;
    message.createdAt = 1772337600;
    message.content = "after";
    (void)store.insertChatMsg(message);
    bool set = store.setConfig("update_chat_friend_time", "1772337600")
        && store.setConfig("update_chat_friend_time", "1772337601");
    fuzz::require(!set || store.getConfig("update_chat_friend_time") == "1772337601", "a value set is read back");
    readAll(store);
    store.closeDB();
    return 0;
}
