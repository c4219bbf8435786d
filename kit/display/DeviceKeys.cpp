#include "kit/display/DeviceKeys.h"

#include "kit/foundation/Notice.h"
#include "kit/net/Url.h"
#include "kit/services/MotionManager.h"
#include "kit/services/PaymentQueue.h"
#include "kit/ui/Application.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <SDL.h>

#include <memory>

namespace kit::display {

namespace {

// The web page a person sees: in the key window, not hidden.
std::shared_ptr<kit::ui::WebView> shownWebView(const std::shared_ptr<kit::ui::View>& view)
{
    if (!view || view->isHidden())
        return nullptr;
    if (auto page = std::dynamic_pointer_cast<kit::ui::WebView>(view))
        return page;
    for (auto& subview : view->subviews()) {
        if (auto page = shownWebView(subview))
            return page;
    }
    return nullptr;
}

std::string clipboardText()
{
    char* text = SDL_GetClipboardText();
    std::string copied = text ? text : "";
    SDL_free(text);
    return copied;
}

} // namespace

std::string DeviceKeys::help()
{
    return "F5 shakes the phone; F6, F7 and F8 approve, decline and cancel the store's waiting payment; "
           "F9 follows the address on the clipboard in the web page shown";
}

bool DeviceKeys::press(std::int32_t key)
{
    switch (key) {
    case SDLK_F5:
        kit::services::MotionManager::injectShake();
        return true;
    case SDLK_F6:
        answerStore("approve");
        return true;
    case SDLK_F7:
        answerStore("decline");
        return true;
    case SDLK_F8:
        answerStore("cancel");
        return true;
    case SDLK_F9:
        followClipboardLink();
        return true;
    default:
        return false;
    }
}

void DeviceKeys::answerStore(const std::string& answer)
{
    auto& queue = kit::services::PaymentQueue::defaultQueue();
    auto answered = answer == "approve" ? queue.approve()
        : answer == "decline"           ? queue.decline({}, kit::services::PaymentTransaction::ERROR_UNKNOWN)
                                        : queue.decline({}, kit::services::PaymentTransaction::ERROR_PAYMENT_CANCELLED);
    if (answered.isError())
        log::notice("store " + answer + ": " + answered.error().message);
}

void DeviceKeys::followClipboardLink()
{
    auto address = clipboardText();
    auto url = address.size() <= maximumLinkBytes ? Url::parse(address) : std::nullopt;
    if (!url || !url->isHttp())
        return log::notice("link: the clipboard holds no http or https address");
    auto window = kit::ui::Application::sharedApplication().keyWindow();
    auto page = shownWebView(window);
    if (!page)
        return log::notice("link: no web page on screen");
    page->clickLink(address);
}

} // namespace kit::display
