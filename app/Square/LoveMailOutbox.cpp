/*
 * Queues each mail with the outbox itself as the delegate and takes the mail's action off the
 * queue by its key when the reply or failure arrives.
 */
#include "Square/LoveMailOutbox.h"

#include "Connect/THttpAsyncAction.h"
#include "Square/SquareRequests.h"

#include "kit/foundation/Value.h"

namespace zelmora {

const std::shared_ptr<LoveMailOutbox>& LoveMailOutbox::shared()
{
    // Never freed: mails may still be on their way while the process ends.
    static const auto* outbox = new std::shared_ptr<LoveMailOutbox>(std::make_shared<LoveMailOutbox>(Private {}));
    return *outbox;
}

void LoveMailOutbox::post(SquareRequest request)
{
    // The callbacks find the finished action by this key, so mails under way together must not
    // share one.
    request.catalog = m_nextKey++;
    (void)m_actionQueue.addTAction(request.action(sharedSelf<LoveMailOutbox>()));
}

void LoveMailOutbox::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value&)
{
    m_actionQueue.removeFinishedAction(catalog);
}

void LoveMailOutbox::tHttpAsyncActionFailed(uint32_t catalog, const std::string&)
{
    m_actionQueue.removeFinishedAction(catalog);
}

} // namespace zelmora
