#include "kit/services/MessengerApi.h"

namespace kit::services {

namespace {

struct MessengerState {
    std::string appId;
    std::string description;
    bool installed = true;
    std::vector<MessengerMessage> sent;
};

MessengerState& state()
{
    static MessengerState messenger;
    return messenger;
}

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
    if (appId.empty())
        return false;
    state().appId = appId;
    state().description = description;
    return true;
}

std::string MessengerApi::registeredAppId() { return state().appId; }
std::string MessengerApi::registeredDescription() { return state().description; }
bool MessengerApi::isMessengerInstalled() { return state().installed; }
bool MessengerApi::isMessengerApiSupported() { return state().installed; }
void MessengerApi::setMessengerInstalled(bool installed) { state().installed = installed; }

bool MessengerApi::sendRequest(const MessengerMessage& message)
{
    if (state().appId.empty() || !state().installed || !isComplete(message))
        return false;
    state().sent.push_back(message);
    return true;
}

std::vector<MessengerMessage> MessengerApi::sentMessages() { return state().sent; }

void MessengerApi::reset() { state() = MessengerState {}; }

} // namespace kit::services
