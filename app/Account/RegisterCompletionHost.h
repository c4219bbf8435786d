#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class ViewController;
}

namespace zelmora {

class HttpAsyncActionQueue;
class THttpAsyncActionDelegate;

// The screen that sends a registration and completes it: its request queue, its tip box, its
// statistics, the avatar upload bar and its navigation. Each operation stands for the base
// screen's operation of the same meaning; the names differ so that a screen can forward to its base.
class RegisterCompletionHost {
public:
    virtual ~RegisterCompletionHost() = default;

    virtual HttpAsyncActionQueue& registerActionQueue() = 0;
    // The delegate of the form's requests (the screen), whose callbacks hand every outcome to
    // RegisterCompletion first.
    virtual std::weak_ptr<THttpAsyncActionDelegate> registerRequestDelegate() = 0;
    virtual void registerShowWaiting(const std::string& text) = 0;
    virtual void registerCloseWaiting() = 0;
    virtual void registerShowFailure(const std::string& text) = 0;
    virtual void registerShowSuccess(const std::string& text) = 0;
    virtual void registerTrackEvent(const std::string& eventId, const std::string& label) = 0;
    // The upload bar shown at a fraction from 0 to 1, or hidden.
    virtual void registerUploadProgress(std::optional<float> progress) = 0;
    // The next screen becomes the only one of the navigation that carries the form.
    virtual void registerReplaceScreens(std::shared_ptr<kit::ui::ViewController> next) = 0;
};

} // namespace zelmora
