#pragma once

// A screen's running requests, keyed so that the same request is never started twice: by catalog
// or tag (one number space) or by the caller's key object. An action added under a key already
// present is ignored: neither stored nor started, and its delegate hears nothing. Owners remove a
// finished action first thing in its callback and stop the queue when they go away; dropping the
// queue itself stops nothing.

#include "Connect/AsyncAction.h"

#include "kit/foundation/Value.h"

#include <map>
#include <memory>
#include <vector>

namespace zelmora {

class THttpAsyncAction;
class TFHttpAsyncAction;

class HttpAsyncActionQueue {
public:
    using Actions = std::map<kit::Value, std::shared_ptr<AsyncAction>>;

    HttpAsyncActionQueue() = default;
    HttpAsyncActionQueue(const HttpAsyncActionQueue&) = delete;
    HttpAsyncActionQueue& operator=(const HttpAsyncActionQueue&) = delete;

    // Each answers whether the action was stored and started. A refused action is a repeat of one still
    // running, whose reply answers for both; a caller with nothing else to do then says so by
    // discarding the answer: (void)queue.addTAction(...).
    [[nodiscard]] bool addTAction(std::shared_ptr<THttpAsyncAction> action);          // Key: its catalog.
    [[nodiscard]] bool addTFAction(std::shared_ptr<TFHttpAsyncAction> action);        // Key: its dataObject.
    [[nodiscard]] bool addTFActionWithTag(std::shared_ptr<TFHttpAsyncAction> action); // Key: its tag.

    bool removeFinishedAction(long long catalogOrTag);
    void removeTFAction(const kit::Value& dataObject);
    void stopAllActions();
    void removeAllActions() { m_dicActions.clear(); }

    std::vector<std::shared_ptr<AsyncAction>> allActions() const;
    const Actions& dicActions() const { return m_dicActions; }

private:
    bool add(kit::Value key, std::shared_ptr<AsyncAction> action);

    Actions m_dicActions;
};

} // namespace zelmora
