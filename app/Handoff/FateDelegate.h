#pragma once

// What a greeting sender reports to the screen that started it, once, after it has taken its view
// off the window. A failure with retcode -1 means stamps or a service are missing and products
// should be offered; retcode 0 is any other failure, already shown to the member (or "cancel." when
// the screen went away).

#include <cstdint>
#include <string>

namespace zelmora {

class FateSender;

class FateDelegate {
public:
    virtual ~FateDelegate() = default;
    virtual void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) = 0;
    virtual void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
        const std::string& error, int retcode) = 0;
};

} // namespace zelmora
