/*
 * Shows the dialog in which a post's text and optional picture are edited and sent, and reports
 * its appearing, its closing and the post's outcome to the delegate. initWithWeiboText builds the
 * controls in portrait positions; show then fits them to the device's orientation, adds the dialog
 * to a window and pops it in. The keyboard is watched only once that animation has ended. Show and
 * the keyboard handlers share sizeToFitOrientation, which picks its frames from m_orientation and
 * m_showingKeyboard. A reply is gathered in m_responseData and handed on unread, and closing runs
 * through dismiss into cleanUp.
 */
#include "Promotion/QWeiboSendView.h"

#include "Common/QLoadingView.h"
#include "Common/ShareData.h"
#include "Modal/DeviceInfo.h"
#include "Promotion/QWeiboRequests.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ContentWindow.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <cmath>
#include <numbers>

namespace zelmora {

using kit::ui::Rect;

namespace {

constexpr int kResultTypeJson = 1;
// How far the portrait panel rises for the keyboard: its top goes from 63 to 12. Its height grows
// by twice as much, from 335 to 437, so the bottom edge moves from 398 to 449.
constexpr double kKeyboardShift = 51;
constexpr double kImageBorder = 5;
constexpr double kRemoveButtonSide = 30;

// One column of the layout table: where each item sits in an orientation, with and without the keyboard.
struct Layout {
    kit::ui::Size dialog;
    // The panel's rectangles are in the dialog's coordinates; the text view, image, label, buttons
    // and title further down are placed inside the panel.
    Rect panel;
    Rect panelWithKeyboard;
    const char* background;
    kit::ui::Size backgroundSize;
    Rect textView;
    Rect textViewWithKeyboard;
    kit::ui::Point imageCenter;
    kit::ui::Point imageCenterWithKeyboard;
    Rect countLabel;
    Rect countLabelWithKeyboard;
    Rect clearButton;
    Rect clearButtonWithKeyboard;
    Rect sendButton;
    kit::ui::Point titleCenter;
};

// The initializers follow the field order of Layout. In portrait only the panel moves for the
// keyboard; every item inside keeps its place, so each pair below holds the same values twice.
const Layout kPortrait { { 320, 480 }, { 16, 63, 288, 335 }, { 16, 12, 288, 335 + 2 * kKeyboardShift }, "bg_t.png",
    { 288, 335 }, { 13, 60, 262, 150 }, { 13, 60, 262, 150 }, { 144, 260 }, { 144, 260 }, { 210, 190, 30, 30 },
    { 210, 190, 30, 30 }, { 240, 191, 30, 30 }, { 240, 191, 30, 30 }, { 225, 13, 48, 30 }, { 144, 27 } };
// In landscape the panel stays and its content closes up: the text view shrinks from 110 to 60
// high, and the image, count label and clear button move up by 60, for instance the label from 160
// to 100.
const Layout kLandscape { { 480, 320 }, { 16, 10, 448, 280 }, { 16, 10, 448, 280 }, "bg_land.png", { 448, 280 },
    { 13, 50, 422, 110 }, { 13, 50, 422, 60 }, { 224, 215 }, { 224, 155 }, { 314, 160, 30, 30 }, { 314, 100, 30, 30 },
    { 344, 161, 30, 30 }, { 344, 101, 30, 30 }, { 385, 13, 48, 30 }, { 224, 27 } };

bool isLandscape(kit::ui::DeviceOrientation orientation)
{
    return orientation == kit::ui::DeviceOrientation::LandscapeLeft
        || orientation == kit::ui::DeviceOrientation::LandscapeRight;
}

// The angle that turns the portrait-based dialog to the device. 4.712389 is three quarters of a
// turn, the same position as -pi/2. Orientations without a case of their own, such as lying flat,
// are drawn upright.
double rotationOf(kit::ui::DeviceOrientation orientation)
{
    switch (orientation) {
    case kit::ui::DeviceOrientation::PortraitUpsideDown: return -std::numbers::pi;
    case kit::ui::DeviceOrientation::LandscapeLeft: return std::numbers::pi / 2;
    case kit::ui::DeviceOrientation::LandscapeRight: return 4.712389;
    default: return 0;
    }
}

bool weiboIsTablet()
{
    return kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad;
}

// The UTF-8 length of one code point's leading byte; 0 for a byte that starts nothing.
int sequenceLength(unsigned char lead)
{
    // The tests read the high bits: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three and
    // 11110xxx four. A continuation byte, 10xxxxxx, fits none of them and gives 0.
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

std::shared_ptr<QWeiboSendView> QWeiboSendView::initWithWeiboText(const std::string& text,
    std::shared_ptr<kit::ui::Image> image, std::weak_ptr<QWBSendViewDelegate> delegate)
{
    // Building waits until a shared pointer owns the view, because build hands out weak and shared
    // references to it; the constructor could not do that yet.
    auto view = std::make_shared<QWeiboSendView>(Private {});
    view->m_delegate = std::move(delegate);
    view->build(text, std::move(image));
    return view;
}

QWeiboSendView::QWeiboSendView(Private)
    : View({ 0, 0, kPortrait.dialog.width, kPortrait.dialog.height })
{
}

int QWeiboSendView::calculateTextNumber(std::string_view text)
{
    // In halves: a three-byte character is one UTF-16 unit counting 1; a four-byte one is two
    // units (a surrogate pair) of a half each; the rest one unit of a half.
    long halves = 0;
    for (size_t i = 0; i < text.size();) {
        int length = sequenceLength(static_cast<unsigned char>(text[i]));
        halves += length == 3 || length == 4 ? 2 : 1;
        // A byte that starts nothing still advances by one, so malformed text cannot stall the
        // loop. A sequence cut off at the end carries i past the size, which also ends it.
        i += length == 0 ? 1 : size_t(length);
    }
    // Rounds a left-over half up: "abc" is 3 halves and counts 2, while "ab" with one three-byte
    // character is 4 halves and also counts 2.
    return int((halves + 1) / 2);
}

// The order matters: textLengthCount writes to the label made by buildTextArea and to the send
// button made by buildBars, so both come first. The picture is added last and lies above the text.
// The frames set here are provisional, since show replaces them through sizeToFitOrientation.
void QWeiboSendView::build(const std::string& text, std::shared_ptr<kit::ui::Image> image)
{
    setBackgroundColor(kit::ui::Color::rgb(0, 0, 0, 0.7));
    setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_panelView = kit::ui::View::create({ 16, 73, 288, 335 });
    auto background = kit::ui::Image::imageNamed("bg_t.png");
    // A missing background file gives an image view without a picture, not a call on null.
    m_panelImageView = kit::ui::ImageView::create(background ? background->stretchableImageWithLeftCapWidth(18, 18) : nullptr);
    m_panelImageView->setFrame({ 0, 0, 288, 335 });
    m_panelView->addSubview(m_panelImageView);
    addSubview(m_panelView);
    buildBars();
    buildTextArea(text);
    textLengthCount();
    if (image)
        buildImage(std::move(image));
}

std::shared_ptr<kit::ui::Button> QWeiboSendView::barButton(Rect frame, const char* titleKey, void (QWeiboSendView::*action)())
{
    auto button = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(kit::ui::Image::imageNamed("btn.png"));
    button->setTitle(kit::localized(titleKey));
    button->setTitleColor(kit::ui::Color::whiteColor());
    button->titleLabel()->setFont(kit::ui::Font::boldSystemFont(13));
    // The dialog holds its buttons and each button holds its closure, so a strong capture here
    // would close a ring and the dialog would never be freed.
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<QWeiboSendView>(), action] {
        if (auto self = weak.lock())
            ((*self).*action)();
    });
    m_panelView->addSubview(button);
    return button;
}

void QWeiboSendView::buildBars()
{
    m_closeButton = barButton({ 15, 13, 48, 30 }, "close", &QWeiboSendView::closeBtnTouched);
    m_titleLabel = kit::ui::Label::create({ 0, 0, 140, 30 });
    m_titleLabel->setText(kit::localized("weibo_qq"));
    m_titleLabel->setTextColor(kit::ui::Color::whiteColor());
    m_titleLabel->setFont(kit::ui::Font::systemFont(19));
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_titleLabel->setShadowColor(kit::ui::Color::black());
    m_titleLabel->setShadowOffset({ 0, 1 });
    m_titleLabel->setBackgroundColor(kit::ui::Color::clear());
    m_titleLabel->setCenter(kPortrait.titleCenter);
    m_panelView->addSubview(m_titleLabel);
    m_sendWeiboButton = barButton(kPortrait.sendButton, "send", &QWeiboSendView::sendBtnTouched);
}

void QWeiboSendView::buildTextArea(const std::string& text)
{
    m_weiboContentTextView = kit::ui::TextView::create(kPortrait.textView);
    m_weiboContentTextView->setEditable(true);
    m_weiboContentTextView->setBackgroundColor(kit::ui::Color::clear());
    m_weiboContentTextView->setFont(kit::ui::Font::systemFont(16));
    m_weiboContentTextView->setText(text);
    m_weiboContentTextView->setDelegate(std::static_pointer_cast<kit::ui::TextViewDelegate>(sharedSelf<QWeiboSendView>()));
    m_panelView->addSubview(m_weiboContentTextView);
    m_wordCountLabel = kit::ui::Label::create(kPortrait.countLabel);
    m_wordCountLabel->setBackgroundColor(kit::ui::Color::clear());
    m_wordCountLabel->setFont(kit::ui::Font::systemFont(16));
    m_wordCountLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_panelView->addSubview(m_wordCountLabel);
    m_clearTextButton = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_clearTextButton->setFrame(kPortrait.clearButton);
    m_clearTextButton->setImage(kit::ui::Image::imageNamed("delete.png"));
    m_clearTextButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<QWeiboSendView>()] {
        if (auto self = weak.lock())
            self->clearBtnTouched();
    });
    m_panelView->addSubview(m_clearTextButton);
}

void QWeiboSendView::buildImage(std::shared_ptr<kit::ui::Image> image)
{
    auto size = image->size();
    // Fits the picture to 120 wide if it is wider than high, otherwise to 80 high, keeping its
    // proportions: 400 by 300 becomes 120 by 90, and 300 by 400 becomes 60 by 80. A picture of
    // size 0 by 0 gets 80 by 80, which avoids dividing by zero.
    double width = size.width > size.height ? 120 : (size.height > 0 ? 80 * size.width / size.height : 80);
    double height = size.width > size.height ? 120 * size.height / size.width : 80;
    // This reference decides whether a picture is sent; the image view only displays it.
    m_weiboImageData = image;
    m_weiboImageView = kit::ui::ImageView::create(std::move(image));
    m_weiboImageView->setFrame({ 0, 0, width, height });
    auto& layer = m_weiboImageView->layer();
    layer.setBorderColor(kit::ui::Color::whiteColor());
    layer.setBorderWidth(kImageBorder);
    layer.setShadowColor(kit::ui::Color::black());
    layer.setShadowOffset({ 0, 0 });
    layer.setShadowOpacity(0.5);
    layer.setShadowRadius(3);
    m_panelView->addSubview(m_weiboImageView);
    m_clearImageButton = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_clearImageButton->setImage(kit::ui::Image::imageNamed("close.png"));
    m_clearImageButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<QWeiboSendView>()] {
        if (auto self = weak.lock())
            self->clearImageBtnTouched();
    });
    m_panelView->addSubview(m_clearImageButton);
    // The remove button has no frame until this call, which needs the image view's size to place
    // it.
    placeImageControls(kPortrait.imageCenter);
}

void QWeiboSendView::placeImageControls(kit::ui::Point imageCenter)
{
    // A share without a picture has neither the image view nor its remove button.
    if (!m_weiboImageView)
        return;
    m_weiboImageView->setCenter(imageCenter);
    auto frame = m_weiboImageView->frame();
    // Centres the button on the picture's top right corner. A 120 by 90 picture centred on (144,
    // 260) has that corner at (204, 215), so the button starts at (189, 200).
    m_clearImageButton->setFrame({ frame.maxX() - kRemoveButtonSide / 2, frame.minY() - kRemoveButtonSide / 2,
        kRemoveButtonSide, kRemoveButtonSide });
}

// With transform set, the dialog is laid out unrotated and turned at the end. The keyboard
// handlers pass false: they move the content and leave the dialog's rotation as it is.
void QWeiboSendView::sizeToFitOrientation(kit::ui::DeviceOrientation orientation, bool transform)
{
    if (transform)
        setTransform(kit::ui::AffineTransform::identity());
    m_orientation = orientation;
    const Layout& layout = isLandscape(orientation) ? kLandscape : kPortrait;
    // On a tablet the keyboard never changes the layout, whatever m_showingKeyboard says.
    const bool keyboard = m_showingKeyboard && !weiboIsTablet();
    auto frame = kit::ui::Screen::mainScreen().applicationFrame();
    setBounds({ 0, 0, layout.dialog.width, layout.dialog.height });
    setCenter({ std::ceil(frame.width() / 2), std::ceil(frame.height() / 2) });
    m_panelView->setFrame(keyboard ? layout.panelWithKeyboard : layout.panel);
    m_panelImageView->setImage(kit::ui::Image::imageNamed(layout.background));
    m_panelImageView->setFrame({ 0, 0, layout.backgroundSize.width, layout.backgroundSize.height });
    m_weiboContentTextView->setFrame(keyboard ? layout.textViewWithKeyboard : layout.textView);
    m_wordCountLabel->setFrame(keyboard ? layout.countLabelWithKeyboard : layout.countLabel);
    m_clearTextButton->setFrame(keyboard ? layout.clearButtonWithKeyboard : layout.clearButton);
    m_sendWeiboButton->setFrame(layout.sendButton);
    m_titleLabel->setCenter(layout.titleCenter);
    placeImageControls(keyboard ? layout.imageCenterWithKeyboard : layout.imageCenter);
    if (transform)
        setTransform(kit::ui::AffineTransform::makeRotation(rotationOf(orientation)));
}

// The layout is done before the dialog joins the window, so it does not appear in its provisional
// frames. Without a window it is not added anywhere, and the last step of bounce stops at the
// missing superview.
void QWeiboSendView::show()
{
    sizeToFitOrientation(kit::ui::Device::currentDevice().orientation(), true);
    // The key window, or the first when there is none; never a sheet's own window, which goes with the sheet.
    auto window = kit::ui::contentWindow();
    if (window)
        window->addSubview(sharedSelf<QWeiboSendView>());
    if (auto listener = delegate())
        listener->sendViewWillAppear(*this);
    bounce();
}

// Pops the dialog in over half a second: from almost nothing to 1.1 in 0.2 s, then to 0.9 and to
// 1.0 in 0.15 s each. Each step scales the same turned matrix, so the factors do not multiply up
// and the rotation is kept. The starting factor is 0.001 because a scale of 0 would give a matrix
// with no inverse.
void QWeiboSendView::bounce()
{
    auto turned = kit::ui::AffineTransform::makeRotation(rotationOf(m_orientation));
    setTransform(turned.scale(0.001, 0.001));
    auto weak = weakSelf<QWeiboSendView>();
    auto scaleTo = [weak, turned](double factor) {
        if (auto self = weak.lock())
            self->setTransform(turned.scale(factor, factor));
    };
    kit::ui::View::animateWithDuration(0.2, [scaleTo] { scaleTo(1.1); }, [weak, scaleTo](bool) {
        kit::ui::View::animateWithDuration(0.15, [scaleTo] { scaleTo(0.9); }, [weak, scaleTo](bool) {
            kit::ui::View::animateWithDuration(0.15, [scaleTo] { scaleTo(1.0); }, [weak](bool) {
                auto self = weak.lock();
                // The dialog may have been closed during the animation. Going on would report it
                // as loaded and add keyboard observers after cleanUp had cleared them.
                if (!self || !self->superview())
                    return;
                if (auto listener = self->delegate())
                    listener->sendViewDidLoad(*self);
                self->observeKeyboard();
            });
        });
    });
}

// The handles are kept in m_observers, which cleanUp empties. The closures hold the dialog weakly,
// so watching the keyboard does not keep it alive.
void QWeiboSendView::observeKeyboard()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    auto weak = weakSelf<QWeiboSendView>();
    m_observers.push_back(center.addObserver(kit::ui::KeyboardWillShowNotification, [weak](const kit::Notification& note) {
        if (auto self = weak.lock())
            self->keyboardWillShow(note);
    }));
    m_observers.push_back(center.addObserver(kit::ui::KeyboardWillHideNotification, [weak](const kit::Notification&) {
        if (auto self = weak.lock())
            self->keyboardWillHide();
    }));
}

void QWeiboSendView::keyboardWillShow(const kit::Notification& note)
{
    // Recorded before the early returns, so the state is right even if nothing moves now; the next
    // layout on a phone then uses the keyboard frames.
    m_showingKeyboard = true;
    if (weiboIsTablet())
        return;
    const kit::Value* duration = kit::findValue(note.userInfo, kit::ui::KeyboardAnimationDurationUserInfoKey);
    // A keyboard that appears without sliding (moving between inputs) leaves the portrait panel where it is.
    if (!isLandscape(m_orientation) && (!duration || !duration->is_number() || duration->get<double>() == 0))
        return;
    auto weak = weakSelf<QWeiboSendView>();
    kit::ui::View::animateWithDuration(0.3, [weak] {
        if (auto self = weak.lock())
            self->sizeToFitOrientation(self->m_orientation, false);
    });
}

void QWeiboSendView::keyboardWillHide()
{
    m_showingKeyboard = false;
    if (weiboIsTablet())
        return;
    // No duration test is needed here: with the flag down the resting frames apply, and setting
    // them again changes nothing if the panel had not moved.
    auto weak = weakSelf<QWeiboSendView>();
    kit::ui::View::animateWithDuration(0.3, [weak] {
        if (auto self = weak.lock())
            self->sizeToFitOrientation(self->m_orientation, false);
    });
}

void QWeiboSendView::touchesEnded(const kit::ui::TouchSet&, const kit::ui::Event*)
{
    // A touch that reaches the dialog itself ends editing, which puts the keyboard away and so
    // brings keyboardWillHide.
    endEditing(true);
}

void QWeiboSendView::textViewDidChange(kit::ui::TextView&)
{
    textLengthCount();
}

// Shows how much room is left, going negative past the limit: 3 over reads -3. Exactly kMaxCount
// may still be sent. Disabling the button is what enforces the limit, since sendBtnTouched tests
// only for empty text; code that changes the text must therefore call this afterwards.
void QWeiboSendView::textLengthCount()
{
    int count = calculateTextNumber(m_weiboContentTextView->text());
    bool over = count > kMaxCount;
    m_wordCountLabel->setText(kit::format("%i", kMaxCount - count));
    m_wordCountLabel->setTextColor(over ? kit::ui::Color::redColor() : kit::ui::Color::darkGrayColor());
    m_sendWeiboButton->setEnabled(!over);
    m_sendWeiboButton->setTitleColor(over ? kit::ui::Color::grayColor() : kit::ui::Color::whiteColor());
}

void QWeiboSendView::closeBtnTouched()
{
    dismiss(true);
}

void QWeiboSendView::clearBtnTouched()
{
    m_weiboContentTextView->setText("");
    // Called directly so that the count and the send button follow the cleared text without
    // relying on a change callback.
    textLengthCount();
}

// The views are hidden, not removed, so later layouts can still place them. Dropping
// m_weiboImageData is what makes the next send a plain text post.
void QWeiboSendView::clearImageBtnTouched()
{
    m_weiboImageView->setHidden(true);
    m_clearImageButton->setHidden(true);
    m_weiboImageData.reset();
}

void QWeiboSendView::sendBtnTouched()
{
    const std::string& text = m_weiboContentTextView->text();
    // A picture alone is not enough: empty text stops the post here, before any earlier connection
    // is cancelled.
    if (text.empty()) {
        kit::ui::AlertView::create(kit::localized("weibo_qq"), kit::localized("weibo_please_input_content"), {},
            kit::localized("ok"))->show();
        return;
    }
    if (m_connection)
        m_connection->cancel(); // A second tap sends once more; only the latest reply is heard.
    // Read at each tap, so a token stored since the dialog opened is the one used.
    auto credentials = QWeiboRequests::accessCredentials(*ShareData::sharedInstance().deviceInfo());
    auto self = std::static_pointer_cast<kit::UrlConnectionDelegate>(sharedSelf<QWeiboSendView>());
    if (m_weiboImageData) {
        auto jpeg = kit::media::ImageEncoder::jpegRepresentation(*m_weiboImageData, 0.9);
        m_connection = QWeiboRequests::publishMsg(text, std::move(jpeg), credentials, kResultTypeJson, self);
    } else {
        m_connection = QWeiboRequests::publishMsg(text, credentials, kResultTypeJson, self);
    }
    QLoadingView::showDefaultLoadingView();
}

void QWeiboSendView::connectionDidReceiveResponse(kit::UrlConnection&, const kit::UrlResponse&)
{
    // Each response begins a new body; bytes left from an earlier or failed one must not run into
    // it.
    m_responseData.clear();
}

void QWeiboSendView::connectionDidReceiveData(kit::UrlConnection&, std::string_view data)
{
    m_responseData.append(data);
}

void QWeiboSendView::connectionDidFinishLoading(kit::UrlConnection&)
{
    auto keepAlive = sharedSelf<QWeiboSendView>(); // The delegate may close and release the dialog.
    // Cleared before the delegate is told, so a later tap on send finds no finished connection to
    // cancel.
    m_connection.reset();
    // The reply is moved to a local so the delegate gets a string that no later callback can
    // change. The member is cleared explicitly because a moved-from string has no guaranteed
    // content.
    std::string reply = std::move(m_responseData);
    m_responseData.clear();
    if (auto listener = delegate())
        listener->requestDidLoad(reply);
    QLoadingView::hideWithAnimated(true);
}

void QWeiboSendView::connectionDidFailWithError(kit::UrlConnection&, const kit::Error& error)
{
    // As in connectionDidFinishLoading, the delegate may let go of the dialog. Bytes already
    // received stay in m_responseData until the next response clears them.
    auto keepAlive = sharedSelf<QWeiboSendView>();
    m_connection.reset();
    if (auto listener = delegate())
        listener->requestDidFailWithError(kit::format("connection error:%@", error.message));
    QLoadingView::hideWithAnimated(true);
}

// sendViewWillDisappear goes out at once and sendViewDidDismiss from cleanUp, which follows
// directly or, when animated, after the 0.3 s fade.
void QWeiboSendView::dismiss(bool animated)
{
    if (auto listener = delegate())
        listener->sendViewWillDisappear(*this);
    if (!animated)
        return cleanUp();
    auto weak = weakSelf<QWeiboSendView>();
    kit::ui::View::animateWithDuration(0.3, [weak] {
        if (auto self = weak.lock())
            self->setAlpha(0);
    }, [weak](bool) {
        if (auto self = weak.lock())
            self->cleanUp();
    });
}

void QWeiboSendView::cleanUp()
{
    // Leaving the superview and telling the delegate can each drop a reference to the dialog, and
    // it is still passed to the delegate at the end.
    auto keepAlive = sharedSelf<QWeiboSendView>();
    // Cleared first, so no keyboard notice lays out a dialog that has left the screen.
    m_observers.clear();
    removeFromSuperview();
    if (auto listener = delegate())
        listener->sendViewDidDismiss(*this);
}

} // namespace zelmora
