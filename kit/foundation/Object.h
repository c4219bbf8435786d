#pragma once

// Base of every object that hands itself out as a delegate, observer or target: it gives a weak
// handle to itself, so callbacks to an object that has gone away are dropped instead of crashing.
// Objects deriving from Object must be owned by a std::shared_ptr (build them with a create()).

#include <memory>

namespace kit {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    template<typename T = Object>
    std::weak_ptr<T> weakSelf()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    template<typename T = Object>
    std::weak_ptr<const T> weakSelf() const
    {
        return std::static_pointer_cast<const T>(shared_from_this());
    }

    template<typename T = Object>
    std::shared_ptr<T> sharedSelf()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

protected:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

// A callable that runs `method` on the object only while it is still alive.
template<typename T, typename... Args>
auto bindWeak(T* object, void (T::*method)(Args...))
{
    return [weak = object->template weakSelf<T>(), method](Args... args) {
        if (auto self = weak.lock())
            ((*self).*method)(std::forward<Args>(args)...);
    };
}

} // namespace kit
