/*
 * Prefers the key window, but passes over the alert presenter's window in favour of the first
 * other one in the application's list.
 */
#include "kit/ui/ContentWindow.h"

#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

namespace kit::ui {

std::shared_ptr<Window> contentWindow()
{
    auto& application = Application::sharedApplication();
    auto alertWindow = AlertPresenter::shared().window();
    auto key = application.keyWindow();
    if (key && key != alertWindow)
        return key;
    for (auto& window : application.windows()) {
        if (window != alertWindow)
            return window;
    }
    // The key window is null or the alert's own here.
    return key;
}

} // namespace kit::ui
