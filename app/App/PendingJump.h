#pragma once

// A jump asked for from outside (a push, an opened URL, a tab a visitor may not use yet): the code
// and its text parameter, followed at once or after sign-in.

#include "Common/JumpCodes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zelmora {

struct PendingJump {
    explicit PendingJump(uint32_t index = JumpCode::WelcomePage, std::optional<std::string> paraInfo = std::nullopt)
        : toDoIndex(index)
        , jumpParaInfo(std::move(paraInfo))
    {
    }

    uint32_t toDoIndex = JumpCode::WelcomePage;
    std::optional<std::string> jumpParaInfo;

    bool operator==(const PendingJump&) const = default;
};

} // namespace zelmora
