/*
 * Lays out the me page's header once at creation and passes taps on to a weakly held delegate. The
 * buttons are subviews, while the ring and the nickname are painted by draw and so lie behind
 * them. The avatar has two sources: setUser shows the image the given member already carries, and
 * rootControllerViewWillAppear loads one for the signed-in member and settles the check strip. One
 * downloader at most exists at a time, and both of its callbacks release it so that a later load
 * can start.
 */
#include "Profile/PersonalHeaderView.h"

#include "Common/ShareData.h"
#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/AnimationBlock.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace zelmora {

namespace {

using kit::ui::Color;
using kit::ui::Image;

constexpr kit::ui::Size kSetButtonSize { 38, 20 };
constexpr double kSetButtonRightMargin = 15;
constexpr double kGoButtonSide = 39;
constexpr double kGoButtonTop = 136;
// One point more than the avatar on each side: 72 against 70, with the top at 31 against 32.
constexpr double kRingSide = 72;
constexpr double kRingTop = 31;
constexpr double kNicknameTop = 109;
// Counted from the avatar's top edge, so the strip covers points 58 to 70 of the avatar's 70.
constexpr double kStripTop = 58;
constexpr double kStripHeight = 12;
constexpr double kNotchAnimation = 0.3;

const char* const kGoImages[] = { "personal_goBtn_buy", "personal_goBtn_gift", "personal_goBtn_activity" };
const char* const kSwitchTitles[] = { "personal_photo", "personal_info", "personal_contacts" };

Color switchColour()
{
    return Color::rgb255(252, 245, 217);
}

} // namespace

std::shared_ptr<PersonalHeaderView> PersonalHeaderView::initWithFrame(kit::ui::Rect frame)
{
    auto view = std::make_shared<PersonalHeaderView>(Private {}, frame);
    // Cannot move into the constructor: the button actions take weak references to this view,
    // which need a shared pointer to own it already.
    view->createLayout();
    return view;
}

PersonalHeaderView::PersonalHeaderView(Private, kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
}

PersonalHeaderView::~PersonalHeaderView()
{
    // The downloader reports to this view, so a load still running is cancelled when the view
    // goes.
    if (m_iconDownloader)
        m_iconDownloader->cancelDownload();
}

// Leaves 65 points free at both ends: 247 is 2 * 65 plus three buttons of 39. At a width of 320
// the gaps are 36.5, the buttons start at 65, 140.5 and 216, and the last ends at 255.
double PersonalHeaderView::goButtonX(int index, double width)
{
    return 65 + index * ((width - 247) / 2 + kGoButtonSide);
}

void PersonalHeaderView::createLayout()
{
    createAvatar();
    createSetButton();
    createGoButtons();
    createSwitchBar();
}

void PersonalHeaderView::createAvatar()
{
    const double width = bounds().width();
    m_avatarBtn = kit::ui::Button::create({ (width - kAvatarSide) / 2, kAvatarTop, kAvatarSide, kAvatarSide });
    // A radius of 35 on a side of 70 makes a circle, and the clipping cuts the image to it.
    m_avatarBtn->layer().setCornerRadius(kAvatarSide / 2);
    m_avatarBtn->setClipsToBounds(true);
    m_avatarBtn->setImage(Image::imageNamed("personal_avatar_bg"));
    m_avatarBtn->addTarget(kit::ui::ControlEvent::TouchUpInside,
        kit::bindWeak(this, &PersonalHeaderView::avatarAction));
    addSubview(m_avatarBtn);
}

void PersonalHeaderView::createSetButton()
{
    const double width = bounds().width();
    m_setBtn = kit::ui::Button::create({ width - kSetButtonRightMargin - kSetButtonSize.width, kAvatarTop,
        kSetButtonSize.width, kSetButtonSize.height });
    m_setBtn->setTitle(kit::localized("more_set"));
    m_setBtn->setTitleColor(Color::whiteColor());
    m_setBtn->titleLabel()->setFont(kit::ui::Font::systemFont(13));
    m_setBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &PersonalHeaderView::goSetAction));
    addSubview(m_setBtn);
}

void PersonalHeaderView::createGoButtons()
{
    const double width = bounds().width();
    for (int index = 0; index < 3; ++index) {
        auto button = kit::ui::Button::create({ goButtonX(index, width), kGoButtonTop, kGoButtonSide, kGoButtonSide });
        button->setTag(index);
        button->setImage(Image::imageNamed(kGoImages[index]));
        // The view owns the button, so a strong capture here would be a cycle that keeps both
        // alive. The captured index is what the delegate receives.
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<PersonalHeaderView>(), index] {
            if (auto self = weak.lock())
                self->goBtnAction(index);
        });
        addSubview(button);
    }
}

void PersonalHeaderView::createSwitchBar()
{
    const double width = bounds().width();
    const double top = kHeight - kSwitchBarHeight;
    // A view of its own, so that its alpha does not fade the titles placed over it.
    auto backing = kit::ui::View::create({ 0, top, width, kSwitchBarHeight });
    backing->setBackgroundColor(Color::black());
    backing->setAlpha(0.2);
    backing->setUserInteractionEnabled(false);
    addSubview(backing);
    const double buttonWidth = switchButtonWidth(width);
    for (int index = 0; index < 3; ++index) {
        // Two points of the width go to the separators. At 320 each button is 106 wide, at x 0,
        // 107 and 214, with the separators at 106 and 213.
        auto button = kit::ui::Button::create({ index * (buttonWidth + 1), top, buttonWidth, kSwitchBarHeight });
        button->setTag(index);
        button->setTitle(kit::localized(kSwitchTitles[index]));
        button->setTitleColor(switchColour());
        button->titleLabel()->setFont(kit::ui::Font::systemFont(15));
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<PersonalHeaderView>(), index] {
            if (auto self = weak.lock())
                self->switchBtnAction(index);
        });
        addSubview(button);
        m_switchBtns[size_t(index)] = std::move(button);
        if (index < 2) {
            auto separator = kit::ui::View::create({ (index + 1) * buttonWidth + index, top, 1, kSwitchBarHeight });
            separator->setBackgroundColor(switchColour());
            addSubview(separator);
        }
    }
    m_notchImageView = kit::ui::ImageView::create(Image::imageNamed("personal_switch_notch"));
    // Needs the switch buttons made above, whose frames it reads. The first page counts as the
    // active one at the start.
    m_notchImageView->setFrame(notchFrameUnder(0));
    addSubview(m_notchImageView);
}

// Centres the notch on the button and rests it on the header's bottom edge: at 320 wide, button 0
// has its middle at 53, so the notch stands at x 47, y 213. The index must be 0 to 2, as nothing
// here checks it.
kit::ui::Rect PersonalHeaderView::notchFrameUnder(int index) const
{
    const auto& button = m_switchBtns[size_t(index)]->frame();
    return { button.midX() - kNotchSize.width / 2, kHeight - kNotchSize.height, kNotchSize.width, kNotchSize.height };
}

// Null brings back the placeholder and leaves the name unpainted. The check strip is not touched
// here.
void PersonalHeaderView::setUser(std::shared_ptr<UserInfo> user)
{
    m_user = std::move(user);
    showAvatarImage(m_user ? m_user->avatarImage : nullptr);
    setNeedsDisplay();
}

void PersonalHeaderView::showAvatarImage(const std::shared_ptr<kit::ui::Image>& image)
{
    auto fitted = rvk_imageByResizingToSize(image, { kAvatarSide, kAvatarSide }, true, true);
    m_avatarBtn->setImage(fitted ? fitted : Image::imageNamed("personal_avatar_bg"));
}

void PersonalHeaderView::rootControllerViewWillAppear(bool force)
{
    downloadAvatar(force);
    auto member = ShareData::sharedInstance().curUserInfo();
    if (!member)
        return;
    // An empty or marked address puts the strip up. A real address takes it down only if the
    // member also has an avatar; without one, the strip stays as it is.
    if (member->avatarURL.empty() || member->avatarURL.find(kPlaceholderMark) != std::string::npos)
        avatarAddCheckState();
    else if (member->hasAvatar)
        removeCheckState();
}

// A missing address or a load already running stops this even with force. Force only skips the
// second test, which otherwise ends it when the image is already there or the member has no
// avatar.
void PersonalHeaderView::downloadAvatar(bool force)
{
    auto member = ShareData::sharedInstance().curUserInfo();
    if (!member || member->avatarURL.empty() || m_iconDownloader)
        return;
    if (!force && (member->avatarImage || !member->hasAvatar))
        return;
    m_iconDownloader = IconDownloader::create();
    m_iconDownloader->setUserInfo(member);
    m_iconDownloader->setDelegate(std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<PersonalHeaderView>()));
    m_iconDownloader->startDownload();
}

void PersonalHeaderView::appImageDidLoad(kit::ui::IndexPath)
{
    // The callback brings no image, so the picture is taken from the signed-in member.
    if (auto member = ShareData::sharedInstance().curUserInfo())
        showAvatarImage(member->avatarImage);
    m_iconDownloader.reset();
}

void PersonalHeaderView::appImageLoadFail(kit::ui::IndexPath)
{
    // The picture on show stays, and with the downloader gone the next appearance can try again.
    m_iconDownloader.reset();
}

void PersonalHeaderView::avatarAddCheckState()
{
    // The view doubles as the flag that the strip is up, so repeated calls add just one.
    if (m_maskView)
        return;
    const auto& avatar = m_avatarBtn->frame();
    // In the header's own coordinates: 32 + 58 = 90, down to 102, which is the avatar's bottom
    // edge.
    m_maskView = kit::ui::View::create({ avatar.minX(), avatar.minY() + kStripTop, kAvatarSide, kStripHeight });
    m_maskView->setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    // Lets a tap on the strip reach the avatar button underneath.
    m_maskView->setUserInteractionEnabled(false);
    auto label = kit::ui::Label::create(m_maskView->bounds());
    label->setBackgroundColor(Color::clear());
    label->setTextColor(Color::whiteColor());
    label->setFont(kit::ui::Font::systemFont(8));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setText(kit::localized("more_avatar_checkState"));
    m_maskView->addSubview(label);
    addSubview(m_maskView);
}

void PersonalHeaderView::removeCheckState()
{
    if (!m_maskView)
        return;
    m_maskView->removeFromSuperview();
    m_maskView.reset();
}

void PersonalHeaderView::avatarAction()
{
    // The locked pointer keeps the listener alive during the call; if it is gone, the tap does
    // nothing. The other tap methods do the same.
    if (auto listener = delegate())
        listener->personalHeaderViewAvatar(*this);
}

void PersonalHeaderView::goSetAction()
{
    if (auto listener = delegate())
        listener->personalHeaderViewSet(*this);
}

void PersonalHeaderView::goBtnAction(int tag)
{
    if (auto listener = delegate())
        listener->personalHeaderViewGo(*this, tag);
}

void PersonalHeaderView::switchBtnAction(int tag)
{
    // Guards the array access in notchFrameUnder, since this method is public and takes any
    // number.
    if (tag < 0 || tag > 2)
        return;
    const auto target = notchFrameUnder(tag);
    // The notch moves before the delegate hears of the tap, and moves without a delegate too. The
    // closure holds the notch view itself, not the header.
    kit::ui::AnimationBlock::run(
        kNotchAnimation, 0, kit::ui::AnimationOptions::CurveEaseOut,
        [notch = m_notchImageView, target] { notch->setFrame(target); }, nullptr);
    if (auto listener = delegate())
        listener->personalHeaderViewSwitchTo(*this, tag);
}

void PersonalHeaderView::draw(kit::ui::DrawingContext& context)
{
    const double width = bounds().width();
    // Painted ahead of the member check, so the ring is there without a member or a name.
    context.setFillColor(Color::whiteColor());
    context.fillEllipse({ (width - kRingSide) / 2, kRingTop, kRingSide, kRingSide });
    if (!m_user || m_user->nickName.empty())
        return;
    const auto font = kit::ui::Font::systemFont(14);
    // The measured width centres the name: 100 wide on a header of 320 starts at x 110.
    const auto size = kit::ui::TextMeasurer::sizeOfText(m_user->nickName, font);
    context.drawText(m_user->nickName, { (width - size.width) / 2, kNicknameTop }, font);
}

} // namespace zelmora
