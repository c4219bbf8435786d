/*
 * Builds a sign-in panel in code and turns a button tap into a callback. create makes the view and
 * then runs build, which wires both buttons to finish; finish takes the view off the screen first
 * and reports second. The callbacks are looked up at the tap, so an owner can set them after
 * create, and an unset one is skipped.
 */
#include "kit/services/OAuth2LogInView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

namespace kit::services {

std::shared_ptr<OAuth2LogInView> OAuth2LogInView::create(ui::Rect frame)
{
    auto view = std::make_shared<OAuth2LogInView>(frame);
    view->build();
    return view;
}

void OAuth2LogInView::build()
{
    setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
    auto panel = ui::View::create({ (bounds().width() - 280) / 2, 100, 280, 180 });
    panel->setBackgroundColor(ui::Color::whiteColor());
    addSubview(panel);
    auto title = ui::Label::create({ 10, 8, 260, 24 });
    title->setText("Sign in to the microblog");
    title->setTextAlignment(ui::TextAlignment::Center);
    panel->addSubview(title);
    m_userField = ui::TextField::create({ 10, 40, 260, 32 });
    m_userField->setPlaceholder("User name");
    panel->addSubview(m_userField);
    m_passwordField = ui::TextField::create({ 10, 80, 260, 32 });
    m_passwordField->setPlaceholder("Password");
    m_passwordField->setSecureTextEntry(true);
    panel->addSubview(m_passwordField);
    const std::pair<const char*, bool> buttons[] = { { "Cancel", false }, { "Sign in", true } };
    for (size_t i = 0; i < 2; ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::System);
        button->setFrame({ 10 + double(i) * 140, 130, 120, 36 });
        button->setTitle(buttons[i].first);
        // The panel keeps its buttons and a button keeps its handler, so a shared pointer to the
        // view here would close a cycle and the view would not be freed.
        button->addTarget(ui::ControlEvent::TouchUpInside, [weak = weakSelf<OAuth2LogInView>(), logIn = buttons[i].second] {
            if (auto self = weak.lock())
                self->finish(logIn);
        });
        panel->addSubview(button);
    }
}

void OAuth2LogInView::finish(bool logIn)
{
    // Removal may drop the last owner of the view, while the callbacks and fields are still read
    // below.
    auto keepAlive = sharedSelf<OAuth2LogInView>();
    endEditing(true);
    removeFromSuperview();
    if (logIn && onLogIn)
        onLogIn(m_userField->text(), m_passwordField->text());
    else if (!logIn && onCancel)
        onCancel();
}

} // namespace kit::services
