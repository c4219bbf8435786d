/*
 * Keeps requests in one map and starts an action only when its key was free. The three add methods
 * differ in the key they take from the action and all end in add(). Removing an entry only drops
 * the queue's reference; stopAllActions() also stops the actions.
 */
#include "Connect/HttpAsyncActionQueue.h"

#include "Connect/TFHttpAsyncAction.h"
#include "Connect/THttpAsyncAction.h"

namespace zelmora {

bool HttpAsyncActionQueue::addTAction(std::shared_ptr<THttpAsyncAction> action)
{
    if (!action)
        return false;
    // Read before the call: the order in which arguments are evaluated is not fixed, so the action
    // could already be moved from.
    kit::Value key = action->catalog();
    return add(std::move(key), std::move(action));
}

bool HttpAsyncActionQueue::addTFAction(std::shared_ptr<TFHttpAsyncAction> action)
{
    // Without a key object two such actions could not be told apart; the caller always sets one.
    if (!action || action->dataObject().is_null())
        return false;
    kit::Value key = action->dataObject();
    return add(std::move(key), std::move(action));
}

bool HttpAsyncActionQueue::addTFActionWithTag(std::shared_ptr<TFHttpAsyncAction> action)
{
    if (!action)
        return false;
    kit::Value key = action->tag();
    return add(std::move(key), std::move(action));
}

bool HttpAsyncActionQueue::add(kit::Value key, std::shared_ptr<AsyncAction> action)
{
    // Stored before it starts, so a callback that comes during startAction() finds the entry to
    // remove. The map gets a copy, which leaves `action` usable below.
    auto [entry, inserted] = m_dicActions.try_emplace(std::move(key), action);
    if (inserted)
        action->startAction();
    return inserted;
}

bool HttpAsyncActionQueue::removeFinishedAction(long long catalogOrTag)
{
    m_dicActions.erase(kit::Value(catalogOrTag));
    return true;
}

void HttpAsyncActionQueue::removeTFAction(const kit::Value& dataObject)
{
    m_dicActions.erase(dataObject);
}

void HttpAsyncActionQueue::stopAllActions()
{
    // A stop can call back into the owner, which may remove or add actions meanwhile.
    Actions actions = std::move(m_dicActions);
    // A moved-from map has unspecified content, hence the explicit clear.
    m_dicActions.clear();
    for (auto& [key, action] : actions)
        action->stopAction();
}

std::vector<std::shared_ptr<AsyncAction>> HttpAsyncActionQueue::allActions() const
{
    std::vector<std::shared_ptr<AsyncAction>> actions;
    actions.reserve(m_dicActions.size());
    for (const auto& [key, action] : m_dicActions)
        actions.push_back(action);
    return actions;
}

} // namespace zelmora
