/*
 * Lets the person edit a post, sends it through the engine and turns the reply into one delegate
 * call. send starts the request and keeps it in m_post, which doubles as the sending flag; didPost
 * clears it and sorts the reply into sent, expired, not authorized or failed. hide cancels a
 * running request and removes the view without telling the delegate, while close does the same and
 * then reports the disappearance. After a reply the dialog stays up until someone hides it.
 */
#include "kit/services/OAuth2SendView.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/net/UrlConnection.h"
#include "kit/services/OAuth2Engine.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ContentWindow.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace kit::services {

namespace {

// The service's error codes of a token that no longer counts.
bool isExpiredCode(long long code) { return code == 21315 || code == 21327; }
bool isUnauthorizedCode(long long code) { return code == 21301 || code == 21314 || code == 21316 || code == 21317 || code == 21332; }

// Gives 0 when the reply has no error code, the number when it is an integer or a string holding
// one, and -1 for anything else. An unreadable code is thus still an error, and it matches neither
// group of token codes above.
long long errorCode(const Value& reply)
{
    const Value* code = findValue(reply, "error_code");
    if (!code)
        return 0;
    if (code->is_number_integer() || code->is_string())
        return longLongValue(*code).value_or(-1);
    return -1;
}

} // namespace

std::shared_ptr<OAuth2SendView> OAuth2SendView::create(std::string appKey, std::string appSecret, std::string text,
    std::shared_ptr<ui::Image> image, std::shared_ptr<OAuth2Engine> engine)
{
    auto window = ui::contentWindow();
    // Without a window the dialog still gets a usable size, but show then does nothing.
    auto view = std::make_shared<OAuth2SendView>(window ? window->bounds() : ui::Rect { 0, 0, 320, 480 });
    view->m_appKey = std::move(appKey);
    view->m_appSecret = std::move(appSecret);
    view->m_image = std::move(image);
    view->m_engine = std::move(engine);
    view->build(text);
    return view;
}

void OAuth2SendView::build(const std::string& text)
{
    setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
    auto panel = ui::View::create({ (bounds().width() - 300) / 2, 40, 300, 260 });
    panel->setBackgroundColor(ui::Color::whiteColor());
    addSubview(panel);
    const std::pair<const char*, void (OAuth2SendView::*)()> buttons[] = { { "Close", &OAuth2SendView::close },
        { "Send", &OAuth2SendView::send } };
    for (size_t i = 0; i < 2; ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::System);
        // Both buttons keep 8 points from the edge of the 300 wide panel: Send starts at 232 and
        // ends at 292.
        button->setFrame({ i == 0 ? 8.0 : 232.0, 6, 60, 30 });
        button->setTitle(buttons[i].first);
        button->addTarget(ui::ControlEvent::TouchUpInside, [weak = weakSelf<OAuth2SendView>(), action = buttons[i].second] {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        panel->addSubview(button);
    }
    m_textView = ui::TextView::create({ 8, 42, 284, 120 });
    m_textView->setEditable(true);
    m_textView->setText(text);
    panel->addSubview(m_textView);
    if (m_image) {
        auto imageView = ui::ImageView::create(m_image);
        imageView->setFrame({ 110, 170, 80, 80 });
        panel->addSubview(imageView);
    }
}

std::string OAuth2SendView::text() const { return m_textView->text(); }

void OAuth2SendView::show(bool animated)
{
    auto window = ui::contentWindow();
    if (!window)
        return;
    window->addSubview(sharedSelf<OAuth2SendView>());
    if (!animated)
        return;
    // The view starts transparent so that the animation has something to fade in from.
    setAlpha(0);
    ui::View::animateWithDuration(0.3, [weak = weakSelf<OAuth2SendView>()] {
        if (auto self = weak.lock())
            self->setAlpha(1);
    });
}

void OAuth2SendView::hide(bool)
{
    // Cancelling before the release stops a request whose dialog is going away, and the cleared
    // m_post lets a dialog shown again send anew.
    if (m_post)
        m_post->cancel();
    m_post.reset();
    endEditing(true);
    removeFromSuperview();
}

void OAuth2SendView::close()
{
    // hide may release the last owner of the view, which is still passed to the delegate
    // afterwards.
    auto keepAlive = sharedSelf<OAuth2SendView>();
    hide(true);
    if (auto delegate = m_delegate.lock())
        delegate->sendViewDidDisappear(*this);
}

void OAuth2SendView::send()
{
    // A second tap while a post is under way is ignored, so the same text isn't sent twice.
    if (m_post || !m_engine)
        return;
    std::optional<std::string> jpeg;
    if (m_image)
        jpeg = media::ImageEncoder::jpegRepresentation(*m_image, 0.9);
    m_post = m_engine->postStatus(text(), std::move(jpeg), [weak = weakSelf<OAuth2SendView>()](Result<Value> reply) {
        if (auto self = weak.lock())
            self->didPost(reply);
    });
}

void OAuth2SendView::didPost(const Result<Value>& reply)
{
    auto keepAlive = sharedSelf<OAuth2SendView>(); // The delegate hides and drops the dialog.
    // Cleared before the delegate is called, so that isSending is already false there and the
    // delegate may call send again.
    m_post.reset();
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (reply.isError())
        return delegate->sendViewDidFailWithError(*this, reply.error());
    const long long code = errorCode(reply.value());
    // Success needs both no error code and an id in the reply; a reply with neither ends as a
    // failure with code 0.
    if (code == 0 && findValue(reply.value(), "id"))
        return delegate->sendViewDidFinishSending(*this);
    if (isExpiredCode(code)) {
        // The engine is logged out before the delegate hears of it, so a new sign-in can start
        // from inside the call. Transport errors and other service codes leave the login alone.
        m_engine->logOut();
        return delegate->sendViewAuthorizeExpired(*this);
    }
    if (isUnauthorizedCode(code)) {
        m_engine->logOut();
        return delegate->sendViewNotAuthorized(*this);
    }
    delegate->sendViewDidFailWithError(*this, makeError("the service refused the post", int(code)));
}

} // namespace kit::services
