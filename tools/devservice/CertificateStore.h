#pragma once

// Members' certificate states, by the certificate's service number (2 identity card, 9 education,
// 16 property): 0 no proof sent, 1 under review, 2 accepted. A member starts with the identity card
// accepted, the education proof under review and no proof of property, so every state shows. Kept
// in memory for the run; the hosts' threads share it.

#include "kit/foundation/Value.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>

namespace devservice {

class CertificateStore {
public:
    static constexpr std::array<int, 3> kKinds { 2, 9, 16 };
    static constexpr int NOT_SENT = 0;
    static constexpr int UNDER_REVIEW = 1;
    static constexpr int ACCEPTED = 2;

    static bool isKind(std::int64_t kind);
    int state(std::int64_t uid, int kind) const;
    void setState(std::int64_t uid, int kind, int state);
    // {"2": state, "9": state, "16": state}, as the profile field 238 carries it.
    kit::Value states(std::int64_t uid) const;

private:
    static int initialState(int kind);

    mutable std::mutex m_mutex;
    std::map<std::int64_t, std::map<int, int>> m_states;
};

} // namespace devservice
