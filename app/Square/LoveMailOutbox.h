#pragma once

// Carries the together screen's love mails to the service whatever becomes of the screen: a mail
// once sent is neither cancelled when the screen closes nor dropped when another follows before
// its reply. Each mail runs under a key of its own; the replies are not read. Main thread only.

#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncActionDelegate.h"

#include "kit/foundation/Object.h"

#include <cstdint>
#include <memory>

namespace zelmora {

struct SquareRequest;

class LoveMailOutbox final : public kit::Object, public THttpAsyncActionDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static const std::shared_ptr<LoveMailOutbox>& shared();
    explicit LoveMailOutbox(Private) { }

    // Sends `request` under the outbox's next key in place of its catalog.
    void post(SquareRequest request);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

private:
    HttpAsyncActionQueue m_actionQueue;
    uint32_t m_nextKey = 0;
};

} // namespace zelmora
