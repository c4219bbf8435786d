#pragma once

// Hears the outcome of a share; both reports are optional.

#include <cstdint>
#include <optional>
#include <string>

namespace zelmora {

class ShareSessionDelegate {
public:
    virtual ~ShareSessionDelegate() = default;
    virtual void didShareSucessTo(std::optional<uint32_t> /*uid*/, int /*by*/) { }
    virtual void didShareFailedTo(std::optional<uint32_t> /*uid*/, int /*by*/,
        const std::optional<std::string>& /*errDes*/)
    {
    }
};

} // namespace zelmora
