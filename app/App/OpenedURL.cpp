/*
 * Sorts an opened URL by plain text search, then reads a jump from its query.
 */
#include "App/OpenedURL.h"

#include "Connect/NSURL+MQAdditions.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

bool contains(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

} // namespace

OpenedURL::Action OpenedURL::actionForURL(std::string_view absoluteText)
{
    // This test comes first because a sign-in answer can hold "access_token" and "expires_in"
    // together; it must be handed on, not ignored by the next test.
    if (absoluteText.empty() || contains(absoluteText, "access_token") || contains(absoluteText, "sso_error_user_cancelled"))
        return Action(Kind::HandOn);
    if (contains(absoluteText, "expires_in") || contains(absoluteText, "remind_in"))
        return Action(Kind::Ignore);
    size_t question = absoluteText.find('?');
    if (question == std::string_view::npos)
        return Action(Kind::Ignore);
    kit::Value query = parseURLQueryString(absoluteText.substr(question + 1));
    PendingJump jump(0);
    // A missing "model", or one that is not a number, leaves code 0, and the result is still a
    // jump.
    if (const kit::Value* model = kit::findValue(query, "model"))
        jump.toDoIndex = uint32_t(kit::intValue(*model).value_or(0));
    if (const kit::Value* link = kit::findValue(query, "link"))
        jump.jumpParaInfo = kit::stringValue(*link);
    return Action(Kind::Jump, std::move(jump));
}

} // namespace zelmora
