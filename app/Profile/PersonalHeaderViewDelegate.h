#pragma once

// The me page's header tells its screen which of its buttons was tapped. Every call is optional.

namespace zelmora {

class PersonalHeaderView;

class PersonalHeaderViewDelegate {
public:
    virtual ~PersonalHeaderViewDelegate() = default;
    virtual void personalHeaderViewSet(PersonalHeaderView&) { }
    virtual void personalHeaderViewAvatar(PersonalHeaderView&) { }
    // 0 buy, 1 gifts, 2 activities.
    virtual void personalHeaderViewGo(PersonalHeaderView&, int) { }
    // 0 photos, 1 info, 2 contacts.
    virtual void personalHeaderViewSwitchTo(PersonalHeaderView&, int) { }
};

} // namespace zelmora
