#pragma once

// A value that tells its observers when it changes, the platform's key-value observation of one
// property (`hasSendFate` of a member, observed by the cards that show the member). It reads and
// assigns like the plain value, so code that only sets or reads it needs no change. Observers are
// called on the assigning thread with the old and the new value, after the change, and only when
// the value really changed; each is removed by destroying its token, also from inside a call.
//
// Observers belong to the object: a copy takes the value and none of the observers, and assigning
// a copy to an observed value reports the change to that value's own observers.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

template<typename T>
class Observable {
public:
    using Observer = std::function<void(const T& oldValue, const T& newValue)>;

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Observer> observer;
    };
    struct List {
        std::vector<Entry> entries;
        std::uint64_t lastId = 0;
    };

public:
    // Removes its observer when destroyed; outliving the value is harmless. Movable, not copyable.
    class [[nodiscard]] Token {
    public:
        Token() = default;
        Token(Token&& other) noexcept
            : m_list(std::move(other.m_list))
            , m_id(std::exchange(other.m_id, 0))
        {
        }
        Token& operator=(Token&& other) noexcept
        {
            if (this != &other) {
                reset();
                m_list = std::move(other.m_list);
                m_id = std::exchange(other.m_id, 0);
            }
            return *this;
        }
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { reset(); }

        void reset()
        {
            if (auto list = m_list.lock())
                std::erase_if(list->entries, [id = m_id](const Entry& entry) { return entry.id == id; });
            m_list.reset();
            m_id = 0;
        }
        bool isActive() const { return m_id != 0 && !m_list.expired(); }

    private:
        friend class Observable;
        Token(std::weak_ptr<List> list, std::uint64_t id)
            : m_list(std::move(list))
            , m_id(id)
        {
        }
        std::weak_ptr<List> m_list;
        std::uint64_t m_id = 0;
    };

    Observable() = default;
    Observable(T value) // NOLINT: reads and assigns like the value it holds.
        : m_value(std::move(value))
    {
    }
    Observable(const Observable& other)
        : m_value(other.m_value)
    {
    }
    Observable& operator=(const Observable& other)
    {
        set(other.m_value);
        return *this;
    }
    Observable& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    operator const T&() const { return m_value; } // NOLINT: see above.
    const T& get() const { return m_value; }

    void set(T value)
    {
        if (value == m_value)
            return;
        T old = std::exchange(m_value, std::move(value));
        if (!m_list)
            return;
        // Observers may remove themselves or others while they are told.
        auto entries = m_list->entries;
        for (const auto& entry : entries) {
            if (isRegistered(entry.id))
                (*entry.observer)(old, m_value);
        }
    }

    Token observe(Observer observer)
    {
        if (!m_list)
            m_list = std::make_shared<List>();
        auto id = ++m_list->lastId;
        m_list->entries.push_back({ id, std::make_shared<Observer>(std::move(observer)) });
        return Token(m_list, id);
    }

    std::size_t observerCount() const { return m_list ? m_list->entries.size() : 0; }

private:
    bool isRegistered(std::uint64_t id) const
    {
        for (const auto& entry : m_list->entries) {
            if (entry.id == id)
                return true;
        }
        return false;
    }

    T m_value {};
    std::shared_ptr<List> m_list;
};

} // namespace kit
