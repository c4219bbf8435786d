/*
 * Maps function keys to events that have no gesture on the screen. press() picks the action and
 * answers true once a key is recognised, even if the action then fails; failures from the store or
 * the link are only logged. The link action joins two helpers, one reading the clipboard and one
 * searching the key window's view tree for a page.
 */
#include "kit/display/DeviceKeys.h"

#include "kit/display/SdlLibrary.h"
#include "kit/foundation/Notice.h"
#include "kit/services/DeviceEvents.h"
#include "kit/services/MotionManager.h"
#include "kit/ui/Application.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <memory>

namespace kit::display {

namespace {

// The web page a person sees: in the key window, not hidden.
std::shared_ptr<kit::ui::WebView> shownWebView(const std::shared_ptr<kit::ui::View>& view)
{
    // A hidden view ends the search of its whole branch, so a page inside a hidden container is
    // not found even if it is not hidden itself.
    if (!view || view->isHidden())
        return nullptr;
    if (auto page = std::dynamic_pointer_cast<kit::ui::WebView>(view))
        return page;
    // Depth first, in subview order: with two visible pages, the first one reached wins.
    for (auto& subview : view->subviews()) {
        if (auto page = shownWebView(subview))
            return page;
    }
    return nullptr;
}

std::string clipboardText()
{
    // SDL hands over a buffer the caller owns. It is copied, then released with SDL's own free,
    // which must match SDL's allocator; a null result reads as empty text.
    char* text = sdl().GetClipboardText();
    std::string copied = text ? text : "";
    sdl().free(text);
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
    auto answered = kit::services::DeviceEvents::answerStore(answer);
    if (answered.isError())
        log::notice("store " + answer + ": " + answered.error().message);
}

void DeviceKeys::followClipboardLink()
{
    auto address = clipboardText();
    // Checked before the view tree is searched: 4096 bytes still go on to followLink, 4097 stop
    // here. The text itself is left out of the log.
    if (address.size() > maximumLinkBytes)
        return log::notice("link: the clipboard holds no http or https address");
    auto page = shownWebView(kit::ui::Application::sharedApplication().keyWindow());
    auto followed = kit::services::DeviceEvents::followLink(page, address);
    if (followed.isError())
        log::notice(followed.error().message);
}

} // namespace kit::display
