/*
 * Records messages in one static state instead of sending them. registerApp() must succeed before
 * sendRequest() accepts anything, and the installed flag must be on as well.
 */
#include "kit/services/MessengerApi.h"

namespace kit::services {

namespace {

struct MessengerState {
    std::string appId;
    std::string description;
    bool installed = true;
    std::vector<MessengerMessage> sent;
};

MessengerState& messengerState()
{
    static MessengerState messenger;
    return messenger;
}

// Only the field that carries the kind's content is checked: an image message without a title or
// preview passes, and text alone does not make a web page complete.
bool isComplete(const MessengerMessage& message)
{
    switch (message.kind) {
    case MessengerMessage::Kind::Text: return !message.text.empty();
    case MessengerMessage::Kind::Image: return !message.imageData.empty();
    case MessengerMessage::Kind::WebPage: return !message.webpageUrl.empty();
    }
    return false;
}

} // namespace

bool MessengerApi::registerApp(std::string_view appId, std::string_view description)
{
    // A refused empty id leaves an earlier registration in place.
    if (appId.empty())
        return false;
    messengerState().appId = appId;
    messengerState().description = description;
    return true;
}

std::string MessengerApi::registeredAppId()
{
    return messengerState().appId;
}
std::string MessengerApi::registeredDescription()
{
    return messengerState().description;
}
bool MessengerApi::isMessengerInstalled()
{
    return messengerState().installed;
}
bool MessengerApi::isMessengerApiSupported()
{
    return messengerState().installed;
}
void MessengerApi::setMessengerInstalled(bool installed)
{
    messengerState().installed = installed;
}

bool MessengerApi::sendRequest(const MessengerMessage& message)
{
    // The stored id doubles as the registered flag, which works because registerApp() never stores
    // an empty one.
    if (messengerState().appId.empty() || !messengerState().installed || !isComplete(message))
        return false;
    messengerState().sent.push_back(message);
    return true;
}

std::vector<MessengerMessage> MessengerApi::sentMessages()
{
    return messengerState().sent;
}

void MessengerApi::reset()
{
    // Replacing the whole state also drops the registration, so the app must register again before
    // sending.
    messengerState() = MessengerState {};
}

} // namespace kit::services
