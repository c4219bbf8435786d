#pragma once

// Any value as an Object, for the places where the platform hands over "an object": the object of
// a named event above all (a message, a number, an array). Observers take it back with unbox(),
// which answers null when the object holds something else.
//
//     center.post("ZelmoraOpenChatView", kit::Boxed<std::uint32_t>::create(uid));
//     if (const auto* uid = kit::unbox<std::uint32_t>(note.object)) ...

#include "kit/foundation/Object.h"

#include <memory>
#include <utility>

namespace kit {

template<typename T>
class Boxed final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<Boxed> create(T value) { return std::make_shared<Boxed>(Private {}, std::move(value)); }
    Boxed(Private, T value) : m_value(std::move(value)) { }

    const T& value() const { return m_value; }

private:
    T m_value;
};

template<typename T>
const T* unbox(const std::shared_ptr<Object>& object)
{
    auto* boxed = dynamic_cast<const Boxed<T>*>(object.get());
    return boxed ? &boxed->value() : nullptr;
}

} // namespace kit
