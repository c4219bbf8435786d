/*
 * Lays a recording panel over a given view and keeps it current. showInView() builds the subviews
 * the first time and then reuses them; refreshWithTime() updates the level picture, the seconds
 * and the bar, while the two status methods swap picture and hint. close() takes the panel off and
 * puts the subviews back to their starting state, ready for the next showing. Refreshes and status
 * changes before the first showing do nothing, since the subviews do not exist yet.
 */
#include "NewAudio/ChatRecordView.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressView.h"

#include <cmath>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Image;

namespace {

constexpr int kLevelImageTag = 100;
constexpr int kSecondsTag = 101;
constexpr int kProgressTag = 102;

std::shared_ptr<Image> levelImage(int number)
{
    // Two digits with a leading zero: 3 gives "recording_03".
    return Image::imageNamed(kit::format("recording_%02d", number));
}

} // namespace

std::shared_ptr<ChatRecordView> ChatRecordView::create()
{
    return std::make_shared<ChatRecordView>(Private {});
}

ChatRecordView::ChatRecordView(Private)
    : ImageView(kit::ui::Rect { 0, 0, kWidth, kHeight })
{
}

// Bands with gaps between them, so the picture does not flicker between two neighbours.
std::optional<int> ChatRecordView::levelImageNumber(uint32_t volum)
{
    // A level of 550 falls between the first two bands and 3500 between the last two; both reach
    // the end and return nothing, while 600 gives 2.
    if (volum < 500)
        return 1;
    if (volum >= 600 && volum < 1000)
        return 2;
    if (volum >= 1100 && volum < 2000)
        return 3;
    if (volum >= 2100 && volum < 3000)
        return 4;
    if (volum >= 4100)
        return 5;
    return std::nullopt;
}

void ChatRecordView::showInView(const std::shared_ptr<kit::ui::View>& view)
{
    if (!view)
        return;
    view->setUserInteractionEnabled(false);
    auto size = view->bounds().size;
    // Centred, then raised by 30. In a view of 320 by 480 the origin is 160 - 119.5 = 40.5 across
    // and 240 - 131 - 30 = 79 down.
    setFrame({ size.width / 2 - kWidth / 2, size.height / 2 - kHeight / 2 - 30, kWidth, kHeight });
    setImage(Image::imageNamed("recording_bg"));
    if (!m_haveLayoutSubviews)
        layoutRecordSubviews();
    // The panel can be taller than the view: at a height of 200 its top is 100 - 131 - 30 = -61,
    // which clipping would cut off.
    view->setClipsToBounds(false);
    view->addSubview(sharedSelf<ChatRecordView>());
    view->bringSubviewToFront(sharedSelf<ChatRecordView>());
}

void ChatRecordView::layoutRecordSubviews()
{
    m_recordAnimationView = kit::ui::ImageView::create(kit::ui::Rect { 85, 32, 70, 110 });
    m_recordAnimationView->setTag(kLevelImageTag);
    m_recordAnimationView->setImage(levelImage(1));
    addSubview(m_recordAnimationView);

    m_tipLabel = kit::ui::Label::create();
    // The font has to be set before showTip(), which measures the text to place the label.
    m_tipLabel->setFont(kit::ui::Font::boldSystemFont(15));
    m_tipLabel->setBackgroundColor(Color::clear());
    showTip("chat_recordview_tip", Color::grayColor());
    addSubview(m_tipLabel);

    m_secondsLabel = kit::ui::Label::create(kit::ui::Rect { 105, 162, 50, 20 });
    m_secondsLabel->setTag(kSecondsTag);
    m_secondsLabel->setText("0s");
    m_secondsLabel->setTextColor(Color::whiteColor());
    m_secondsLabel->setBackgroundColor(Color::clear());
    addSubview(m_secondsLabel);

    m_progressView = kit::ui::ProgressView::create(kit::ui::ProgressViewStyle::Default);
    m_progressView->setFrame({ 30, 202, 180, 10 });
    m_progressView->setTag(kProgressTag);
    m_progressView->setProgressImage(Image::imageNamed("chat_progress")->stretchableImageWithLeftCapWidth(5, 5));
    m_progressView->setTrackImage(Image::imageNamed("chat_progress_bg")->stretchableImageWithLeftCapWidth(5, 5));
    addSubview(m_progressView);
    m_haveLayoutSubviews = true;
}

// The hint keeps the size of its text, centred across the overlay.
void ChatRecordView::showTip(const char* key, const Color& color)
{
    m_tipLabel->setText(kit::localized(key));
    m_tipLabel->setTextColor(color);
    m_tipLabel->sizeToFit();
    auto size = m_tipLabel->frame().size;
    // The panel's width, not the superview's, is the reference: a text 119 wide starts at (239 -
    // 119) / 2 = 60.
    m_tipLabel->setFrame({ (kWidth - size.width) / 2, 230, size.width, size.height });
}

void ChatRecordView::refreshWithTime(uint32_t ms, uint32_t volum)
{
    if (!m_haveLayoutSubviews)
        return;
    // In the delete state the bin stays, whatever the level; the time and the bar below go on.
    if (!m_deleteStatus) {
        if (auto number = levelImageNumber(volum))
            m_recordAnimationView->setImage(levelImage(*number));
    }
    // Whole seconds for the text, fractions for the bar: 12700 ms shows "12s" and fills 12.7 / 60,
    // about 0.21.
    double seconds = std::trunc(ms / 1000.0);
    m_secondsLabel->setText(kit::format("%ds", int(seconds)));
    // Blinks at the refresh rate (one refresh per capture buffer) as the limit nears.
    m_secondsLabel->setHidden(seconds >= kBlinkFromSeconds && !m_secondsLabel->isHidden());
    m_progressView->setProgress(ms / 1000.0 / kFullSeconds, true);
}

void ChatRecordView::normalStatus()
{
    showStatus(false);
}

void ChatRecordView::deleteStatus()
{
    showStatus(true);
}

// Releasing the finger off the record button deletes the clip: the bin and a red hint say so.
void ChatRecordView::showStatus(bool deleting)
{
    if (!m_haveLayoutSubviews)
        return;
    // Picture 0 is the bin. Going back shows the lowest level until the next refresh picks the
    // right one.
    m_recordAnimationView->setImage(levelImage(deleting ? 0 : 1));
    if (deleting)
        showTip("chat_recordview_tip1", Color::redColor());
    else
        showTip("chat_recordview_tip", Color::grayColor());
    m_deleteStatus = deleting;
}

void ChatRecordView::close()
{
    // Without a superview the panel is not showing, so closing it twice, or before it was ever
    // shown, does nothing. The pointer is taken first because removal would lose the view whose
    // touches must be restored.
    auto view = superview();
    if (!view)
        return;
    view->setUserInteractionEnabled(true);
    removeFromSuperview();
    normalStatus();
    m_secondsLabel->setText("0s");
    // The blinking may have stopped on a hidden phase, which would leave the next clip without its
    // seconds.
    m_secondsLabel->setHidden(false);
    m_progressView->setProgress(0);
}

} // namespace zelmora
