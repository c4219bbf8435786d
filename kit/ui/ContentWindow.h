#pragma once

// The window that shows the application's screens: the key window, unless an alert or sheet has
// made its own window key for the moment (as while a sheet's button reports its tap), then the
// first other window. Views laid over the screens go there, so they outlive the alert.

#include <memory>

namespace kit::ui {

class Window;

std::shared_ptr<Window> contentWindow();

} // namespace kit::ui
