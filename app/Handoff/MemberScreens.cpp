/*
 * Builds screen requests about one member; the public methods differ only in the screen name and
 * in whether an entrance code is set.
 */
#include "Handoff/MemberScreens.h"

#include "Modal/UserInfo.h"

namespace zelmora {

namespace {

ScreenRequest aboutMember(const char* screen, std::shared_ptr<UserInfo> member, std::optional<uint32_t> comeFrom)
{
    ScreenRequest request(screen);
    request.comeFrom = comeFrom;
    // The uid must be read before the move below empties the pointer; without a member, memberId
    // keeps its default.
    if (member)
        request.memberId = member->uid;
    request.member = std::move(member);
    return request;
}

} // namespace

ScreenRequest MemberScreens::profile(std::shared_ptr<UserInfo> member, uint32_t comeFrom)
{
    return aboutMember("UserInfoViewController", std::move(member), comeFrom);
}

ScreenRequest MemberScreens::chat(std::shared_ptr<UserInfo> partner)
{
    // No entrance code, which differs from passing 0.
    return aboutMember("ChatViewController", std::move(partner), std::nullopt);
}

ScreenRequest MemberScreens::complaint(std::shared_ptr<UserInfo> reported, uint32_t comeFrom)
{
    return aboutMember("ComplainViewController", std::move(reported), comeFrom);
}

} // namespace zelmora
