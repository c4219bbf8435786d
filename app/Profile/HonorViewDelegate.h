#pragma once

// Hears the certificate taps of an honour row: `goCer` is 1000 plus the certificate's state when
// it has one, else the certificate's position in the row.

namespace zelmora {

class HonorView;

class HonorViewDelegate {
public:
    virtual ~HonorViewDelegate() = default;
    virtual void honorView(HonorView& view, int goCer) = 0;
};

} // namespace zelmora
