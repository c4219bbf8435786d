#pragma once

#include <string>

namespace zelmora {

// What an action does with the outcome of a login-token renewal it waited for.
class RefreshTokenDelegate {
public:
    virtual ~RefreshTokenDelegate() = default;
    virtual void refreshTokenSucess() = 0;
    virtual void refreshTokenFailed(const std::string& err) = 0;
};

} // namespace zelmora
