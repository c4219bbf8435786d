#pragma once

// The sign-in panel of the OAuth 2.0 microblog client: a user id and a password over a dimmed
// window, "Sign in" and "Cancel". Its answer goes to `onLogIn` (user id, password) or `onCancel`.

#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class TextField;
}

namespace kit::services {

class OAuth2LogInView final : public ui::View {
public:
    static std::shared_ptr<OAuth2LogInView> create(ui::Rect frame);
    explicit OAuth2LogInView(ui::Rect frame) : View(frame) { }

    std::function<void(const std::string& userID, const std::string& password)> onLogIn;
    std::function<void()> onCancel;

private:
    void build();
    void finish(bool logIn);

    std::shared_ptr<ui::TextField> m_userField;
    std::shared_ptr<ui::TextField> m_passwordField;
};

} // namespace kit::services
