/*
 * Lets the signed-in member edit the short note in one text view and sends it to the server.
 * Loading the view fills in the text and turns editing on; Save then runs updateUserInfo, which
 * locks the button, keeps a copy of the text and queues the request. The reply arrives in the
 * action callbacks, which unlock the button, and a retcode of 1 writes the kept copy into the
 * shared member. Between appearing and disappearing, keyboard notifications shrink and restore the
 * text view.
 */
#include "Profile/NoteManagerViewController.h"

#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/UserInfo.h"
#include "Profile/ProfileRequests.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Device.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextView.h"

#include <cmath>

namespace zelmora {

namespace {

// The keyboard covers the tab bar's height of the text view's foot, which the view does not have.
constexpr double kTabBarHeight = 49;

} // namespace

std::shared_ptr<NoteManagerViewController> NoteManagerViewController::initWithNibName()
{
    return std::make_shared<NoteManagerViewController>(Private {});
}

NoteManagerViewController::NoteManagerViewController(Private)
{
}

NoteManagerViewController::~NoteManagerViewController()
{
    // A save still queued is stopped with the screen that would have taken its reply.
    actionQueue()->stopAllActions();
}

void NoteManagerViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // With extended edges the view would run under the bars, and the top of the text with it.
    if (std::floor(kit::ui::foundationVersionNumber()) > 993)
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    view()->setBackgroundColor(kit::ui::Color::whiteColor());
    auto bounds = view()->bounds();
    // The resting frame. keyboardDidShow derives its shorter frame from it and keyboardDidHide
    // puts it back.
    m_textFrame = { 10, 5, bounds.width() - 20, bounds.height() - 10 };
    m_noteTextView = kit::ui::TextView::create(m_textFrame);
    m_noteTextView->setFont(kit::ui::Font::systemFont(16));
    if (auto member = ShareData::sharedInstance().curUserInfo())
        m_noteTextView->setText(member->shortNote);
    view()->addSubview(m_noteTextView);
    if (tipViewCtr()) {
        view()->addSubview(tipViewCtr()->view());
        tipViewCtr()->setShowPosition(1);
    }
    // Comes after the text view is made, because setRightNavBar uses it without a null check.
    editUserInfo();
}

void NoteManagerViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    auto& center = kit::NotificationCenter::defaultCenter();
    // The blocks hold the screen weakly, so a registered observer does not keep it alive.
    m_keyboardDidShow = center.addObserver(kit::ui::KeyboardDidShowNotification,
        [weak = weakSelf<NoteManagerViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->keyboardDidShow();
        });
    m_keyboardDidHide = center.addObserver(kit::ui::KeyboardDidHideNotification,
        [weak = weakSelf<NoteManagerViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->keyboardDidHide();
        });
}

void NoteManagerViewController::viewDidAppear(bool animated)
{
    ATViewController::viewDidAppear(animated);
    // The keyboard comes up once the text view is in the window.
    if (m_isEdited)
        m_noteTextView->becomeFirstResponder();
}

void NoteManagerViewController::viewWillDisappear(bool animated)
{
    ATViewController::viewWillDisappear(animated);
    // Gives up the tokens; viewWillAppear takes new ones when the screen comes back.
    m_keyboardDidShow = {};
    m_keyboardDidHide = {};
}

void NoteManagerViewController::keyboardDidShow()
{
    double keyboardHeight = kit::ui::Keyboard::shared().frame().height();
    // Starts from the resting frame, not the current one, so repeated notifications do not shrink
    // the text further. A view 455 high with a keyboard of 216 gives 455 - 216 - 10 + 49 = 278.
    auto frame = m_textFrame;
    frame.size.height = view()->bounds().height() - keyboardHeight - 10 + kTabBarHeight;
    m_noteTextView->setFrame(frame);
}

void NoteManagerViewController::keyboardDidHide()
{
    m_noteTextView->setFrame(m_textFrame);
}

void NoteManagerViewController::editUserInfo()
{
    // Set first, since setRightNavBar returns at once without it. viewDidAppear reads it too.
    m_isEdited = true;
    setRightNavBar();
}

void NoteManagerViewController::setRightNavBar()
{
    if (!m_isEdited)
        return;
    auto save = kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Save,
        [weak = weakSelf<NoteManagerViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->updateUserInfo();
        });
    save->setStyle(kit::ui::BarButtonItemStyle::Done);
    navigationItem()->setRightBarButtonItem(save);
    m_noteTextView->setEditable(true);
    // On the call from viewDidLoad the view is not in a window yet, so viewDidAppear asks again.
    m_noteTextView->becomeFirstResponder();
}

void NoteManagerViewController::setSaveEnabled(bool enabled)
{
    if (auto save = navigationItem()->rightBarButtonItem())
        save->setEnabled(enabled);
}

void NoteManagerViewController::updateUserInfo()
{
    const auto& text = m_noteTextView->text();
    if (text.empty())
        return;
    showWaitingView(kit::localized("connect_update_user_info"));
    // Prevents a second send while this one runs; both the success and the failure callback enable
    // the button again.
    setSaveEnabled(false);
    // Kept because the text view may hold something else by the time the reply arrives, and the
    // member must get what was sent.
    m_sentText = text;
    auto request =
        ProfileRequests::updateUserInfo(ProfileRequester::current(), ProfileRequests::noteUserInfoText(text));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void NoteManagerViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    // Done for whatever request succeeded; the catalog decides only whether the reply is read as a
    // save.
    closeWaitingAlertView();
    setSaveEnabled(true);
    if (catalog == ProfileRequests::CATALOG_UPDATE_USER_INFO)
        updateUserInfoReturn(value);
}

void NoteManagerViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err);
    // The typed text stays in place, so Save can be tapped again.
    setSaveEnabled(true);
}

void NoteManagerViewController::updateUserInfoReturn(const kit::Value& reply)
{
    // Any other retcode counts as a refusal and leaves the member's note as it was.
    if (ActionReply::read(reply).retcode != 1)
        return showFailedAlert(kit::localized("personal_update_err"));
    if (auto member = ShareData::sharedInstance().curUserInfo()) {
        // Both copies must change together: this editor loads shortNote, while the info page's
        // note row shows field 231.
        member->shortNote = m_sentText;
        if (member->infoDic.is_object())
            member->infoDic["231"] = m_sentText;
    }
    showSucessAlert(kit::localized("note_upload_ok"));
}

} // namespace zelmora
