#pragma once

// What the OAuth 1.0 microblog route tells the share manager of a post; `type` is the route (3).

#include <string>

namespace zelmora {

class WeiBoShareDelegate {
public:
    virtual ~WeiBoShareDelegate() = default;
    virtual void didPublishSucessful(int type) = 0;
    virtual void didPublishFailed(int type, const std::string& errDesc) = 0;
};

} // namespace zelmora
