#pragma once

// The three user-defaults dictionaries that carry a store purchase from the engine to the store
// observer: "tmpProduct" (the store's title), "tmpvalide" (the service's pre-order code) and
// "tmpStatisticsid" (the statistics id). The engine writes each entry under the store product
// identifier; the observer moves it to the transaction identifier once the store reports the
// transaction, and removes it after the service's answer. Every change is written back and
// synchronised at once, so an entry outlives a crash between the payment and the check.

#include <optional>
#include <string>

namespace zelmora {

class PurchaseDefaults {
public:
    static constexpr const char* kProduct = "tmpProduct";
    static constexpr const char* kValide = "tmpvalide";
    static constexpr const char* kStatisticsid = "tmpStatisticsid";

    static std::optional<std::string> entry(const char* dictionary, const std::string& key);
    static void setEntry(const char* dictionary, const std::string& key, const std::string& value);
    static void removeEntry(const char* dictionary, const std::string& key);
    // Unless `to` already holds a non-empty entry: `to` takes the entry of `from` (the empty text
    // when there is none) and `from` is removed.
    static void moveEntry(const char* dictionary, const std::string& from, const std::string& to);
};

} // namespace zelmora
