#pragma once

// Hears the single-ad banner: its ad is ready to show, or it is gone (closed by the member or
// withdrawn by the service). The host places the banner and takes it away.

namespace zelmora {

class ZMAdMobDelegate {
public:
    virtual ~ZMAdMobDelegate() = default;
    virtual void adRequestFinished() { }
    virtual void adViewCanceled() { }
};

} // namespace zelmora
