#pragma once

// Bit operators for enum classes used as sets of flags (autoresizing masks, control events and
// states, edges), so that `ControlEvent::TouchDown | ControlEvent::TouchUpInside` reads as on the
// platform while the types stay apart.

#include <type_traits>

#define KIT_UI_ENUM_FLAGS(E)                                                                               \
    inline constexpr E operator|(E a, E b)                                                                \
    {                                                                                                     \
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) | static_cast<std::underlying_type_t<E>>(b)); \
    }                                                                                                     \
    inline constexpr E operator&(E a, E b)                                                                \
    {                                                                                                     \
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) & static_cast<std::underlying_type_t<E>>(b)); \
    }                                                                                                     \
    inline constexpr E operator~(E a) { return static_cast<E>(~static_cast<std::underlying_type_t<E>>(a)); } \
    inline constexpr E& operator|=(E& a, E b) { return a = a | b; }                                       \
    inline constexpr E& operator&=(E& a, E b) { return a = a & b; }                                       \
    inline constexpr bool hasAny(E value, E flags) { return static_cast<std::underlying_type_t<E>>(value & flags) != 0; }
