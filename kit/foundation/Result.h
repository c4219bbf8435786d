/*
 * Holds either a value or an Error in one variant, which the caller tests before unpacking. Status
 * is the same type with an empty value, and the macros hand a failure on by returning its Error
 * from the enclosing function, whose return type must therefore be constructible from Error.
 */
#pragma once

// Errors as values. Inside kit and helpers a fallible operation returns `Result<T>` or `Status`;
// an operation the system names keeps its own signature and converts once at its edge.

#include <string>
#include <utility>
#include <variant>

namespace kit {

struct Error {
    int code = 0;
    std::string message;
};

template<typename T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function can return a plain T or makeError(...)
    // directly. T cannot be Error itself, as the two would clash.
    Result(T value) : m_storage(std::move(value)) { }
    Result(Error error) : m_storage(std::move(error)) { }

    bool isError() const { return std::holds_alternative<Error>(m_storage); }
    explicit operator bool() const { return !isError(); }

    // Asking for the alternative not held throws std::bad_variant_access, so check isError()
    // first.
    T& value() & { return std::get<T>(m_storage); }
    const T& value() const& { return std::get<T>(m_storage); }
    T&& value() && { return std::get<T>(std::move(m_storage)); }
    Error& error() & { return std::get<Error>(m_storage); }
    const Error& error() const& { return std::get<Error>(m_storage); }
    Error&& error() && { return std::get<Error>(std::move(m_storage)); }

    T valueOr(T fallback) const { return isError() ? std::move(fallback) : value(); }

private:
    std::variant<T, Error> m_storage;
};

using Status = Result<std::monostate>;

inline Status ok() { return std::monostate {}; }
inline Error makeError(std::string message, int code = -1) { return Error { code, std::move(message) }; }

} // namespace kit

#define KIT_TRY(expr)                                  \
    do {                                               \
        auto kitTryResult_ = (expr);                   \
        if (kitTryResult_.isError())                   \
            return std::move(kitTryResult_.error());   \
    } while (0)

// Declares two variables in the caller's scope: KIT_TRY_ASSIGN(size, f()) makes sizeResult and
// size. It therefore cannot be the unbraced body of an if.
#define KIT_TRY_ASSIGN(name, expr)                     \
    auto name##Result = (expr);                        \
    if (name##Result.isError())                        \
        return std::move(name##Result.error());        \
    auto name = std::move(name##Result.value())
