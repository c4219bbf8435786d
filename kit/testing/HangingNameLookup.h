#pragma once

// A name lookup for socket tests that stands for a resolver stuck on a flaky network. Lookups of
// the names it is given block until release() (or a few seconds, so that a fault cannot hang a
// suite); every other name is 127.0.0.1. It is the streams' lookup for the object's lifetime.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace kit::testing {

class HangingNameLookup {
public:
    explicit HangingNameLookup(std::set<std::string> hangingNames);
    ~HangingNameLookup(); // Releases the lookups still blocked and puts back the system's resolver.
    HangingNameLookup(const HangingNameLookup&) = delete;
    HangingNameLookup& operator=(const HangingNameLookup&) = delete;

    // Whether `count` lookups of hanging names have begun within a few seconds.
    bool awaitBlocked(std::size_t count);
    void release();

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t blocked = 0;
        bool released = false;
    };
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

} // namespace kit::testing
