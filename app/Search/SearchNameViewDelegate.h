#pragma once

#include <string>

namespace zelmora {

// Told when a hot keyword of the panel is tapped.
class SearchNameViewDelegate {
public:
    virtual ~SearchNameViewDelegate() = default;
    virtual void searchItemSelectedWithRid(const std::string& rid, const std::string& title, bool isJump) = 0;
};

} // namespace zelmora
