#pragma once

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <string>

namespace zelmora {

// Receives the one outcome of a THttpAsyncAction (or an upload), told apart by its catalog.
class THttpAsyncActionDelegate {
public:
    virtual ~THttpAsyncActionDelegate() = default;
    virtual void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) = 0;
    virtual void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) = 0;
    // Upload progress: bytes sent so far and bytes to send in all.
    virtual void tHttpAsyncActionSent(uint32_t, int32_t, int32_t) { }
};

} // namespace zelmora
