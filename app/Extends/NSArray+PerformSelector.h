#pragma once

// Maps an array through an operation of its elements: a new array holding, in order, the result
// of calling `operation` (without argument) on each element. Elements may be objects or pointers
// to objects (std::shared_ptr included); a null pointer element is skipped.

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace zelmora {

namespace detail {

template<typename T>
struct IsPointerLike : std::is_pointer<T> { };
template<typename T>
struct IsPointerLike<std::shared_ptr<T>> : std::true_type { };

template<typename Element>
const auto& elementTarget(const Element& element)
{
    if constexpr (IsPointerLike<Element>::value)
        return *element;
    else
        return element;
}

} // namespace detail

template<typename Element, typename Operation>
auto arrayByPerformingSelector(const std::vector<Element>& array, Operation operation)
{
    using Result = std::decay_t<decltype(std::invoke(operation, detail::elementTarget(std::declval<const Element&>())))>;
    std::vector<Result> results;
    results.reserve(array.size());
    for (const auto& element : array) {
        if constexpr (detail::IsPointerLike<Element>::value) {
            if (!element)
                continue;
        }
        results.push_back(std::invoke(operation, detail::elementTarget(element)));
    }
    return results;
}

} // namespace zelmora
