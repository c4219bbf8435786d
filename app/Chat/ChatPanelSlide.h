#pragma once

// The chat's panels (emoticons, "more") slide in 0.3 s between their hidden place, their top on the
// bottom of the view they live in, and their shown place, their bottom on it.

#include <memory>

namespace kit::ui {
class View;
}

namespace zelmora {

void slideChatPanel(const std::shared_ptr<kit::ui::View>& panel, const std::weak_ptr<kit::ui::View>& showView, bool shown);

} // namespace zelmora
