/*
 * Turns a row of a chat list into a screen pushed on that list's navigation controller. The
 * profile comes from the screen registry, the chat is created directly; without a navigation
 * controller nothing is pushed.
 */
#include "Chat/ChatMemberOpener.h"

#include "Chat/ChatViewController.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/ScreenRegistry.h"

#include "kit/ui/NavigationController.h"

namespace zelmora {

void ChatMemberOpener::openProfile(kit::ui::ViewController& list, const Rows& rows, size_t row, uint32_t comeFrom)
{
    if (row >= rows.size())
        return;
    // The registry's result may be null, so the push needs both a screen and a navigation
    // controller.
    auto profile = ScreenRegistry::shared().makeScreen(MemberScreens::profile(rows[row], comeFrom));
    if (auto navigation = list.navigationController(); profile && navigation)
        navigation->pushViewController(std::move(profile), true);
}

void ChatMemberOpener::openChat(kit::ui::ViewController& list, const Rows& rows, size_t row)
{
    if (row < rows.size())
        openChat(list, rows[row]);
}

void ChatMemberOpener::openChat(kit::ui::ViewController& list, const std::shared_ptr<UserInfo>& member)
{
    auto chat = ChatViewController::create();
    chat->setCurUser(member);
    // Set before the push, since it governs how the push treats the bar.
    chat->setHidesBottomBarWhenPushed(true);
    if (auto navigation = list.navigationController())
        navigation->pushViewController(std::move(chat), true);
}

} // namespace zelmora
