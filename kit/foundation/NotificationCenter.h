#pragma once

// Named events between parts of the system. A post is delivered synchronously on the posting
// thread to every matching observer in the order they registered. Observers are removed by
// destroying their ObserverToken, or all at once by the owner they were registered for; an
// observer may remove itself or others during a delivery.

#include "kit/foundation/Object.h"
#include "kit/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

struct Notification {
    std::string name;
    std::shared_ptr<Object> object; // The sender, when there is one.
    Value userInfo;
};

class NotificationCenter;

// Removes its observer when destroyed. Movable, not copyable.
class [[nodiscard]] ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken() { reset(); }

    void reset();
    bool isActive() const { return m_id != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(NotificationCenter* center, std::uint64_t id) : m_center(center), m_id(id) { }
    NotificationCenter* m_center = nullptr;
    std::uint64_t m_id = 0;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Observes `name` (every name when empty), from `sender` only when one is given.
    ObserverToken addObserver(std::string name, Handler handler, const Object* sender = nullptr);
    // Observes on behalf of `owner`; removeObserver(owner) removes all such observers at once.
    void addObserver(const void* owner, std::string name, Handler handler, const Object* sender = nullptr);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    void post(const std::string& name, std::shared_ptr<Object> sender = nullptr, Value userInfo = Value());
    void post(const Notification& notification);

    std::size_t observerCount() const;
    void removeAll(); // For tests.

private:
    friend class ObserverToken;
    struct Observer {
        std::uint64_t id;
        const void* owner;
        std::string name;
        const Object* sender;
        std::shared_ptr<Handler> handler;
    };

    std::uint64_t add(const void* owner, std::string name, Handler handler, const Object* sender);
    void removeId(std::uint64_t id);
    std::shared_ptr<Handler> handlerIfRegistered(std::uint64_t id) const;

    mutable std::recursive_mutex m_mutex;
    std::vector<Observer> m_observers;
    std::uint64_t m_nextId = 1;
};

} // namespace kit
