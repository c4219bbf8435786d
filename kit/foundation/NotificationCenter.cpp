/*
 * Keeps a list of observers and delivers each posted notification to those whose name and sender
 * match. Registering appends an entry under a fresh id; a token or an owner pointer later finds
 * the entry to remove. A post gathers the matching ids under the mutex, then looks up and calls
 * each handler with the mutex released, so handlers may post, register or remove.
 */
#include "kit/foundation/NotificationCenter.h"

#include <algorithm>

namespace kit {

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : m_center(other.m_center)
    , m_id(other.m_id)
{
    // The emptied source no longer names the observer, so its destructor does not remove it.
    other.m_center = nullptr;
    other.m_id = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    if (this != &other) {
        // Removes the observer held so far; overwriting the id first would leave it registered
        // with no token.
        reset();
        m_center = other.m_center;
        m_id = other.m_id;
        other.m_center = nullptr;
        other.m_id = 0;
    }
    return *this;
}

void ObserverToken::reset()
{
    if (m_center && m_id)
        m_center->removeId(m_id);
    m_center = nullptr;
    m_id = 0;
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = new NotificationCenter; // Outlives every token.
    return *center;
}

// Ids start at 1 and are not reused, so 0 can mean an empty token. Appending keeps the list in
// registration order, which is the delivery order.
std::uint64_t NotificationCenter::add(const void* owner, std::string name, Handler handler, const Object* sender)
{
    std::lock_guard lock(m_mutex);
    auto id = m_nextId++;
    m_observers.push_back({ id, owner, std::move(name), sender, std::make_shared<Handler>(std::move(handler)) });
    return id;
}

ObserverToken NotificationCenter::addObserver(std::string name, Handler handler, const Object* sender)
{
    return ObserverToken(this, add(nullptr, std::move(name), std::move(handler), sender));
}

void NotificationCenter::addObserver(const void* owner, std::string name, Handler handler, const Object* sender)
{
    add(owner, std::move(name), std::move(handler), sender);
}

void NotificationCenter::removeId(std::uint64_t id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [id](const Observer& o) { return o.id == id; });
}

void NotificationCenter::removeObserver(const void* owner)
{
    // Observers registered through a token are stored with a null owner, so without this test a
    // null argument would remove all of them.
    if (!owner)
        return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [owner](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    if (!owner)
        return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [&](const Observer& o) { return o.owner == owner && o.name == name; });
}

// Returns a shared handle, so the handler stays alive through its call even if it removes its own
// entry.
std::shared_ptr<NotificationCenter::Handler> NotificationCenter::handlerIfRegistered(std::uint64_t id) const
{
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_observers.begin(), m_observers.end(), [id](const Observer& o) { return o.id == id; });
    return it == m_observers.end() ? nullptr : it->handler;
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<Object> sender, Value userInfo)
{
    post(Notification { name, std::move(sender), std::move(userInfo) });
}

// An observer added during the delivery is not among the gathered ids and first hears the next
// post. The sender is compared by address.
void NotificationCenter::post(const Notification& notification)
{
    std::vector<std::uint64_t> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& o : m_observers) {
            if (!o.name.empty() && o.name != notification.name)
                continue;
            if (o.sender && o.sender != notification.object.get())
                continue;
            matching.push_back(o.id);
        }
    }
    // An observer removed by an earlier one during this delivery is no longer called.
    for (auto id : matching) {
        if (auto handler = handlerIfRegistered(id))
            (*handler)(notification);
    }
}

std::size_t NotificationCenter::observerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_observers.size();
}

void NotificationCenter::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_observers.clear();
}

} // namespace kit
