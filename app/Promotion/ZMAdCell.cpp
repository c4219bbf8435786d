/*
 * Builds a banner page as a tap button with the ad's content as its subview, and replaces that
 * content each time an ad is set. A text is ready at once, while an image first goes through a
 * downloader and becomes ready in its callback. The steps find the button and the content again by
 * view tag, not through members. Readiness is recorded on the ad, which is shared with whoever
 * handed it in, and then told to the delegate.
 */
#include "Promotion/ZMAdCell.h"

#include "Extends/Zelmora_Color.h"
#include "Promotion/ZMAd.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

namespace {

constexpr auto kFillsPage = kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight;

} // namespace

std::shared_ptr<ZMAdCell> ZMAdCell::create(kit::ui::Rect frame)
{
    auto cell = std::make_shared<ZMAdCell>(Private {}, frame);
    cell->addTapButton();
    return cell;
}

ZMAdCell::ZMAdCell(Private, kit::ui::Rect frame)
    : View(frame)
{
}

ZMAdCell::~ZMAdCell()
{
    // A download still under way would have no page left to show its picture on.
    if (m_imageDownloader)
        m_imageDownloader->cancelDownload();
}

void ZMAdCell::addTapButton()
{
    auto button = kit::ui::Button::create(bounds());
    button->setTag(kTapButtonTag);
    button->setAutoresizingMask(kFillsPage);
    // The weak binding keeps the button, which the page holds as a subview, from holding the page
    // in turn.
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &ZMAdCell::notifyAdIsClicked));
    addSubview(button);
}

void ZMAdCell::setAdInfo(std::shared_ptr<ZMAd> adInfo)
{
    m_adInfo = std::move(adInfo);
    setContentView();
}

// The content lies inside the tap button and takes no touches itself, so a tap anywhere on the
// page is the button's whatever the content is.
void ZMAdCell::putContentView(const std::shared_ptr<kit::ui::View>& content)
{
    content->setTag(kContentViewTag);
    content->setAutoresizingMask(kFillsPage);
    content->setUserInteractionEnabled(false);
    if (auto button = viewWithTag(kTapButtonTag))
        button->addSubview(content);
}

void ZMAdCell::setContentView()
{
    // The old content goes first so that a single view carries the tag; this also leaves the page
    // blank when the new ad is null or of another type.
    if (auto old = viewWithTag(kContentViewTag))
        old->removeFromSuperview();
    if (!m_adInfo)
        return;
    if (m_adInfo->showType == ZMAd::kImageAd)
        showImage();
    else if (m_adInfo->showType == ZMAd::kTextAd)
        showText();
}

void ZMAdCell::showImage()
{
    auto imageView = kit::ui::ImageView::create(bounds());
    // A picture kept on the ad from an earlier download shows at once; the download below starts
    // in either case.
    imageView->setImage(m_adInfo->adImage);
    putContentView(imageView);
    startDownloadImage();
}

void ZMAdCell::showText()
{
    auto label = kit::ui::Label::create(bounds());
    label->setNumberOfLines(0);
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setText(m_adInfo->content);
    if (auto color = Zelmora_Color::getColorWithName(m_adInfo->extData))
        label->setTextColor(*color);
    putContentView(label);
    notifyAdIsReady();
}

void ZMAdCell::startDownloadImage()
{
    // Both callbacks drop the downloader, so it is created afresh for the first download after a
    // result.
    if (!m_imageDownloader) {
        m_imageDownloader = ImageDownloader::create();
        m_imageDownloader->setDelegate(weakSelf<ZMAdCell>());
    }
    m_imageDownloader->startDownload(m_adInfo->resUrl);
}

void ZMAdCell::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t)
{
    m_imageDownloader.reset();
    if (!m_adInfo)
        return;
    // Kept on the ad as well as in the view, so that a page given the same ad later has it from
    // the start.
    m_adInfo->adImage = image;
    if (auto imageView = std::dynamic_pointer_cast<kit::ui::ImageView>(viewWithTag(kContentViewTag)))
        imageView->setImage(image);
    notifyAdIsReady();
}

void ZMAdCell::appImageLoadFailedWithTag(const std::string&, uint32_t)
{
    // The ad's readiness is left as it was and the delegate hears nothing; setting an ad again
    // starts another download.
    m_imageDownloader.reset();
}

void ZMAdCell::notifyAdIsReady()
{
    if (auto button = viewWithTag(kTapButtonTag))
        bringSubviewToFront(button);
    // Needs an ad in place: showText runs only with one, and the image callback checks for it. The
    // flag is set before the delegate is told, so it already reads true there.
    m_adInfo->isReady = true;
    if (auto delegate = m_delegate.lock())
        delegate->adCellIsReadyToShow(*this);
}

void ZMAdCell::notifyAdIsClicked()
{
    if (auto delegate = m_delegate.lock())
        delegate->adCellIsClicked(*this);
}

} // namespace zelmora
