#pragma once

// What tests tell the stand-in about login tokens and sign-on through the admin endpoints: answer
// -1025 to the next few requests that carry a token, or refuse the next sign-ons with a chosen
// `retcode`. Shared by the request threads.

#include <mutex>
#include <optional>
#include <string>

namespace devservice {

class TokenControls {
public:
    struct Refusal {
        int retcode = -1;
        std::string message;
    };

    void failNext(int count);
    // True, once per count given to failNext(), for a request that carries a token.
    bool takeForcedExpiry();

    // `times` 0 refuses until reset().
    void refuseSignOn(Refusal refusal, int times);
    std::optional<Refusal> takeSignOnRefusal();

    void reset();

private:
    std::mutex m_mutex;
    int m_forcedExpiries = 0;
    std::optional<Refusal> m_refusal;
    int m_refusalsLeft = 0; // Below 0: until reset.
};

} // namespace devservice
