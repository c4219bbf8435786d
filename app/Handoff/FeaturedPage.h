#pragma once

// The featured-members page inside the welcome page, as the welcome page drives it; its screen
// class implements this beside being a view controller.

namespace zelmora {

class FeaturedPage {
public:
    virtual ~FeaturedPage() = default;
    // Sign-in and registration buttons for a visitor, none for a member.
    virtual void setNavigationBar() = 0;
    virtual void setNeedFresh(bool needFresh) = 0;
};

} // namespace zelmora
