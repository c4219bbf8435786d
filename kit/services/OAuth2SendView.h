#pragma once

// The post dialog of the OAuth 2.0 microblog client: the text and image it was made with, editable
// text, "Send" and "Close". It posts on its own with the engine's token and reports sent, failed,
// not authorized, authorization expired (the service's error codes 21332 and 21327 and their kin),
// and, when the person closes it, disappeared. Shown over the key window.

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/ValueFwd.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit {
class UrlConnection;
}

namespace kit::ui {
class Image;
class TextView;
}

namespace kit::services {

class OAuth2Engine;
class OAuth2SendView;

class OAuth2SendViewDelegate {
public:
    virtual ~OAuth2SendViewDelegate() = default;
    virtual void sendViewDidFinishSending(OAuth2SendView&) { }
    virtual void sendViewDidFailWithError(OAuth2SendView&, const Error&) { }
    virtual void sendViewNotAuthorized(OAuth2SendView&) { }
    virtual void sendViewAuthorizeExpired(OAuth2SendView&) { }
    virtual void sendViewDidDisappear(OAuth2SendView&) { }
};

class OAuth2SendView final : public ui::View {
public:
    static std::shared_ptr<OAuth2SendView> create(std::string appKey, std::string appSecret, std::string text,
        std::shared_ptr<ui::Image> image, std::shared_ptr<OAuth2Engine> engine);
    explicit OAuth2SendView(ui::Rect frame) : View(frame) { }

    void setDelegate(std::weak_ptr<OAuth2SendViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void show(bool animated);
    void hide(bool animated);
    void send();
    void close();

    std::string text() const;
    const std::shared_ptr<ui::Image>& image() const { return m_image; }
    bool isSending() const { return m_post != nullptr; }

private:
    void build(const std::string& text);
    void didPost(const Result<Value>& reply);

    std::string m_appKey;
    std::string m_appSecret;
    std::shared_ptr<ui::Image> m_image;
    std::shared_ptr<OAuth2Engine> m_engine;
    std::weak_ptr<OAuth2SendViewDelegate> m_delegate;
    std::shared_ptr<ui::TextView> m_textView;
    std::shared_ptr<UrlConnection> m_post;
};

} // namespace kit::services
