/*
 * Passes a person's answer to the payment queue, or a link press to a web page, and returns an
 * error for input it cannot use.
 */
#include "kit/services/DeviceEvents.h"

#include "kit/net/Url.h"
#include "kit/services/PaymentQueue.h"
#include "kit/ui/WebView.h"

namespace kit::services {

Status DeviceEvents::answerStore(std::string_view answer, const std::string& transaction)
{
    auto& queue = PaymentQueue::defaultQueue();
    if (answer == "approve")
        return queue.approve(transaction);
    // This and "cancel" both decline the transaction; the error code alone tells them apart.
    if (answer == "decline")
        return queue.decline(transaction, PaymentTransaction::ERROR_UNKNOWN);
    if (answer == "cancel")
        return queue.decline(transaction, PaymentTransaction::ERROR_PAYMENT_CANCELLED);
    return makeError("store: unknown answer " + std::string(answer));
}

Status DeviceEvents::followLink(const std::shared_ptr<ui::WebView>& page, const std::string& address)
{
    // The address is checked before the page, so a bad address is reported even with no page on
    // screen.
    auto url = Url::parse(address);
    if (!url || !url->isHttp())
        return makeError("link: not an http or https address");
    if (!page)
        return makeError("link: no web page on screen");
    page->clickLink(address);
    return ok();
}

} // namespace kit::services
