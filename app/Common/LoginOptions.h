#pragma once

// The login options archive zmlogin.dat: whether the sign-in screen remembers the password and
// signs in by itself, kept as the texts "1" or "0" under `rempwd` and `autologin`.

#include "kit/foundation/Result.h"

namespace zelmora {

struct LoginOptions {
    bool rempwd = true;
    bool autologin = false;

    // The archive over these defaults: a present, non-empty text sets its flag to the text's
    // boolean value; a missing or unreadable archive leaves both defaults.
    static LoginOptions read();
    static kit::Status write(const LoginOptions& options);
};

} // namespace zelmora
