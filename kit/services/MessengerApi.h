#pragma once

// The messenger service's sharing package. The application registers with its app id and a
// description, checks whether the messenger is installed, and sends a text, an image or a web page
// to a chat or to the timeline. Nothing leaves this machine: each accepted message is recorded,
// and tests or the console switch the installed flag. Main thread only.

#include <string>
#include <string_view>
#include <vector>

namespace kit::services {

enum class MessengerScene { Session = 0, Timeline = 1 };

struct MessengerMessage {
    enum class Kind { Text, Image, WebPage };
    Kind kind = Kind::Text;
    MessengerScene scene = MessengerScene::Session;
    std::string text;        // Text messages.
    std::string title;       // Image and web-page messages.
    std::string description;
    std::string thumbData;   // Image bytes of the preview.
    std::string imageData;   // Image messages.
    std::string webpageUrl;  // Web-page messages.
    bool operator==(const MessengerMessage&) const = default;
};

class MessengerApi {
public:
    // Answers whether the id was accepted (a non-empty id).
    static bool registerApp(std::string_view appId, std::string_view description);
    static std::string registeredAppId();
    static std::string registeredDescription();

    static bool isMessengerInstalled();
    static bool isMessengerApiSupported(); // Supported whenever installed.
    static void setMessengerInstalled(bool installed);

    // Recorded and accepted only when registered and installed; a text message needs text, an
    // image message image data, a web-page message a URL.
    static bool sendRequest(const MessengerMessage& message);
    static std::vector<MessengerMessage> sentMessages();

    // Unregistered, installed, nothing sent (tests).
    static void reset();
};

} // namespace kit::services
