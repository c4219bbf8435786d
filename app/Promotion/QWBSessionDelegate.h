#pragma once

// Hears the OAuth 1.0 authorization page. Only qweiboDidLogin is ever sent; all are optional.

#include <string>

namespace zelmora {

class QWBSessionDelegate {
public:
    virtual ~QWBSessionDelegate() = default;
    virtual void qweiboDidLogin() { }
    virtual void qweiboLoginFailed(bool /*userCancelled*/, const std::string& /*error*/) { }
    virtual void qweiboDidLogout() { }
};

} // namespace zelmora
