#pragma once

// Hears the paging ad banner: it has ads that can all be shown (it may say so more than once for one
// list), or it has nothing to show any more or was closed. The host adds and removes the banner.

namespace zelmora {

class ZMAdViewDelegate {
public:
    virtual ~ZMAdViewDelegate() = default;
    virtual void adViewIsReadyToShow() { }
    virtual void adViewIsReadyToQuit() { }
};

} // namespace zelmora
