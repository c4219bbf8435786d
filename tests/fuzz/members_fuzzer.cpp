// Members: the replies of the relation lists (focus list, blacklist, reminders, contacts, visitors),
// of a member's profile page and of the chat lists' member queries read from JSON text, then what
// member rows show of them.

#include "Chat/MemberNamesReply.h"
#include "Chat/OnlineUsersReply.h"
#include "Profile/ProfileRequests.h"
#include "Relations/ContactsReply.h"
#include "Relations/MemberDetailsReply.h"
#include "Relations/RelationActionReply.h"
#include "Relations/RelationMembersReply.h"
#include "Relations/WhoLookMeReply.h"
#include "tests/fuzz/FuzzMembers.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Members = std::vector<std::shared_ptr<zelmora::UserInfo>>;

void describe(const Members& members)
{
    for (const auto& member : members)
        fuzz::describeMember(*member);
}

void readRelationLists(const kit::Value& reply)
{
    Members entries;
    // Each list reader takes the whole reply, so one input is read as a focus list, a blacklist
    // and reminders in turn, and addMembers gathers the three results in one list.
    for (auto read : { &zelmora::RelationMembersReply::focus, &zelmora::RelationMembersReply::blacklist,
             &zelmora::RelationMembersReply::reminders })
        zelmora::RelationMembersReply::addMembers(entries, read(reply).members);
    // Details go into the members already gathered, so this comes after the lists are read and
    // before describe shows them.
    zelmora::MemberDetailsReply::read(reply).applyTo(entries);
    describe(entries);
    describe(zelmora::ContactsReply::read(reply).members);
    // A fixed date in place of the clock lets the same input give the same result on a later run.
    describe(zelmora::WhoLookMeReply::read(reply, kit::Date(1709164800)).visitors); // 2024-02-29
    (void)zelmora::RelationActionReply::read(reply);
}

void readProfile(const kit::Value& reply)
{
    (void)zelmora::ProfileReply::read(reply);
    (void)zelmora::DistanceReply::read(reply);
    describe(zelmora::RecommendReply::read(reply).members);
    (void)zelmora::ActionReply::read(reply);
    (void)zelmora::TrustReply::read(reply).improvableEntries();
}

void readChatLists(const kit::Value& reply)
{
    (void)zelmora::MemberNamesReply::read(reply);
    // The list may be absent, so it is tested before it is used.
    if (auto online = zelmora::OnlineUsersReply::read(reply).members)
        describe(*online);
}

} // namespace

// Any JSON value goes on to the readers, an array or a bare number as well as an object, so they
// must cope with a reply of the wrong shape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = kit::parseJson(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    readRelationLists(*value);
    readProfile(*value);
    readChatLists(*value);
    return 0;
}
