/*
 * Lays out a dimmed cover with a panel at the bottom edge, slides the panel in and out, and runs
 * the blocks its opener has set. The factory builds the whole sheet, after which show() slides the
 * panel up from below the edge. A button goes through runAndDismiss and a tap elsewhere through
 * dismiss; both end in dismissWithBlock, which calls the closing block once the slide is over.
 */
#include "Promotion/ShareActionSheet.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TapGestureRecognizer.h"

namespace zelmora {

namespace {

constexpr double kShareActionSheetButtonSide = 57;
constexpr double kShareActionSheetButtonTop = 10;
constexpr double kShareActionSheetCancelHeight = 50;

} // namespace

std::shared_ptr<ShareActionSheet> ShareActionSheet::initWithFrame(kit::ui::Rect frame)
{
    // A shared_ptr must own the sheet before the panel is filled, because the button and tap
    // handlers take weakSelf.
    auto sheet = std::make_shared<ShareActionSheet>(Private {}, frame);
    auto cover = kit::ui::View::create(sheet->bounds());
    cover->setBackgroundColor(kit::ui::Color::black());
    cover->setAlpha(0.4);
    sheet->addSubview(cover);
    sheet->fillShareView();
    auto tap = kit::ui::TapGestureRecognizer::create();
    // The sheet holds the recognizer and the recognizer holds this handler, so a strong reference
    // here would keep the sheet alive for good.
    tap->addTarget([weak = sheet->weakSelf<ShareActionSheet>()] {
        if (auto self = weak.lock())
            self->dismiss();
    });
    sheet->addGestureRecognizer(tap);
    return sheet;
}

void ShareActionSheet::fillShareView()
{
    const double width = bounds().width();
    m_shareView = kit::ui::View::create({ 0, bounds().height() - m_height, width, double(m_height) });
    m_shareView->setBackgroundColor(kit::ui::Color::whiteColor());
    addSubview(m_shareView);
    addShareButton(0, "weixinIcon", "userInfo_weixin_friend", &ShareActionSheet::sendWeiXin);
    addShareButton(1, "weixinfriend", "userInfo_weixin_circle", &ShareActionSheet::sendWeiXinFriend);
    // A plain label with no handler of its own, so a tap on it is left to the recognizer of the
    // whole sheet. Its top is at 147 - 50 = 97, ten below the button titles, which end at 10 + 57
    // + 20 = 87.
    m_canceLable = kit::ui::Label::create(
        { 0, m_height - kShareActionSheetCancelHeight, width, kShareActionSheetCancelHeight });
    m_canceLable->setText(kit::localized("cancel"));
    m_canceLable->setTextColor(kit::ui::Color::blueColor());
    m_canceLable->setTextAlignment(kit::ui::TextAlignment::Center);
    m_canceLable->setBackgroundColor(kit::ui::Color::rgb255(235, 235, 235));
    m_canceLable->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    m_shareView->addSubview(m_canceLable);
}

void ShareActionSheet::addShareButton(int index, const char* imageName, const char* titleKey,
    void (ShareActionSheet::*action)())
{
    // Equal gaps left of, between and right of the two buttons.
    const double gap = (bounds().width() - 2 * kShareActionSheetButtonSide) / 3;
    // At a width of 320 the gap is (320 - 114) / 3, about 68.7, and the buttons start at about
    // 68.7 and 194.3.
    const double x = gap + index * (gap + kShareActionSheetButtonSide);
    auto button = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    button->setFrame({ x, kShareActionSheetButtonTop, kShareActionSheetButtonSide, kShareActionSheetButtonSide });
    button->setImage(kit::ui::Image::imageNamed(imageName));
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ShareActionSheet>(), action] {
        if (auto self = weak.lock())
            ((*self).*action)();
    });
    m_shareView->addSubview(button);
    // Half a gap wider than the button on both sides, so the two titles meet without overlapping:
    // at a width of 320 the first ends at 160, where the second begins.
    auto label = kit::ui::Label::create({ x - gap / 2, kShareActionSheetButtonTop + kShareActionSheetButtonSide,
        gap + kShareActionSheetButtonSide, 20 });
    label->setText(kit::localized(titleKey));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setTextColor(kit::ui::Color::darkGrayColor());
    m_shareView->addSubview(label);
}

void ShareActionSheet::show()
{
    // The present frame is taken as the resting place, so the panel must still be where
    // fillShareView put it.
    auto home = m_shareView->frame();
    auto hidden = home;
    hidden.origin.y += 1.5 * m_height;
    m_shareView->setFrame(hidden);
    kit::ui::View::animateWithDuration(kSlideDuration, [weak = weakSelf<ShareActionSheet>(), home] {
        if (auto self = weak.lock())
            self->m_shareView->setFrame(home);
    });
}

void ShareActionSheet::runAndDismiss(const Block& block)
{
    auto keepAlive = sharedSelf<ShareActionSheet>(); // The block may drop the opener's reference.
    if (block)
        block();
    // Looked up after the block has run, so a dismiss block that it sets or clears takes effect.
    if (m_dismissBlock)
        dismissWithBlock(m_dismissBlock);
}

void ShareActionSheet::sendWeiXin() { runAndDismiss(m_sendWeiXin); }

void ShareActionSheet::sendWeiXinFriend() { runAndDismiss(m_sendWeiXinFriend); }

void ShareActionSheet::dismiss()
{
    if (m_dismissBlock)
        dismissWithBlock(m_dismissBlock);
}

void ShareActionSheet::dismissWithBlock(Block block)
{
    auto gone = m_shareView->frame();
    gone.origin.y += 1.5 * m_height;
    // The completion owns its copy of the block and ignores the finished flag, so the opener is
    // called back even if the slide was cut short or the sheet is gone.
    kit::ui::View::animateWithDuration(kSlideDuration, [weak = weakSelf<ShareActionSheet>(), gone] {
        if (auto self = weak.lock())
            self->m_shareView->setFrame(gone);
    }, [block = std::move(block)](bool) {
        if (block)
            block();
    });
}

} // namespace zelmora
