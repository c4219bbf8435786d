#pragma once

// The application's own dialog for one post to the OAuth 1.0 microblog: a panel over the whole
// window with a close button, a title, a send button, the editable text with the characters left
// of 140, a button that clears the text, and an optional image with a button that removes it.
// Text is counted as the service counts it: a UTF-16 unit whose UTF-8 form has three bytes counts
// 1, any other unit a half, rounded up. The raw reply of a post, or the connection error, goes to
// the delegate, which closes the dialog after a success.
//
// Ownership: the opener owns the dialog; the window holds it while it shows; the running post's
// connection holds the dialog as its delegate until it ends.

#include "Promotion/QWBSendViewDelegate.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/net/UrlConnection.h"
#include "kit/ui/Device.h"
#include "kit/ui/TextViewDelegate.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {
class Button;
class Image;
class ImageView;
class Label;
class TextView;
}

namespace zelmora {

class QWeiboSendView final : public kit::ui::View, public kit::ui::TextViewDelegate, public kit::UrlConnectionDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kMaxCount = 140;

    static std::shared_ptr<QWeiboSendView> initWithWeiboText(const std::string& text,
        std::shared_ptr<kit::ui::Image> image, std::weak_ptr<QWBSendViewDelegate> delegate);
    explicit QWeiboSendView(Private);

    // Half units summed and rounded up (see the header's note).
    static int calculateTextNumber(std::string_view text);

    void show();
    void dismiss(bool animated);
    void sizeToFitOrientation(kit::ui::DeviceOrientation orientation, bool transform);

    void closeBtnTouched();
    void sendBtnTouched();
    void clearBtnTouched();
    void clearImageBtnTouched();
    void textLengthCount();

    bool isSending() const { return m_connection != nullptr; }

    void textViewDidChange(kit::ui::TextView&) override;
    void touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;

    void connectionDidReceiveResponse(kit::UrlConnection&, const kit::UrlResponse&) override;
    void connectionDidReceiveData(kit::UrlConnection&, std::string_view data) override;
    void connectionDidFinishLoading(kit::UrlConnection&) override;
    void connectionDidFailWithError(kit::UrlConnection&, const kit::Error& error) override;

private:
    void build(const std::string& text, std::shared_ptr<kit::ui::Image> image);
    void buildBars();
    void buildTextArea(const std::string& text);
    void buildImage(std::shared_ptr<kit::ui::Image> image);
    std::shared_ptr<kit::ui::Button> barButton(kit::ui::Rect frame, const char* titleKey, void (QWeiboSendView::*action)());
    void placeImageControls(kit::ui::Point imageCenter);
    void bounce();
    void observeKeyboard();
    void keyboardWillShow(const kit::Notification& note);
    void keyboardWillHide();
    void cleanUp();
    std::shared_ptr<QWBSendViewDelegate> delegate() const { return m_delegate.lock(); }

    std::weak_ptr<QWBSendViewDelegate> m_delegate;
    kit::ui::DeviceOrientation m_orientation = kit::ui::DeviceOrientation::Portrait;
    bool m_showingKeyboard = false;
    std::shared_ptr<kit::ui::TextView> m_weiboContentTextView;
    std::shared_ptr<kit::ui::Button> m_sendWeiboButton;
    std::shared_ptr<kit::ui::Button> m_closeButton;
    std::shared_ptr<kit::ui::Button> m_clearTextButton;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_wordCountLabel;
    std::shared_ptr<kit::ui::View> m_panelView;
    std::shared_ptr<kit::ui::ImageView> m_weiboImageView;
    std::shared_ptr<kit::ui::Button> m_clearImageButton;
    std::shared_ptr<kit::ui::Image> m_weiboImageData;
    std::shared_ptr<kit::ui::ImageView> m_panelImageView;
    std::shared_ptr<kit::UrlConnection> m_connection;
    std::string m_responseData;
    std::vector<kit::ObserverToken> m_observers; // Declared last: removed first.
};

} // namespace zelmora
