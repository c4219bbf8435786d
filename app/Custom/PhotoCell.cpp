/*
 * Puts a button over a placeholder picture and fills it from a download that reports back to the
 * cell as its delegate. m_imageDownLoader is set only while a download is under way: a new request
 * or the destructor cancels it, and either callback clears it.
 */
#include "Custom/PhotoCell.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

namespace zelmora {

namespace {

constexpr double kButtonInset = 2;

} // namespace

std::shared_ptr<PhotoCell> PhotoCell::create(kit::ui::Rect frame)
{
    auto cell = std::make_shared<PhotoCell>(Private {}, frame);
    cell->buildSubviews(); // Subviews link back to their superview, which needs the shared owner.
    return cell;
}

PhotoCell::PhotoCell(Private, kit::ui::Rect frame)
    : View(frame)
{
}

PhotoCell::~PhotoCell()
{
    if (m_imageDownLoader)
        m_imageDownLoader->cancelDownload();
}

void PhotoCell::buildSubviews()
{
    m_defaultImageView = kit::ui::ImageView::create(kit::ui::Image::imageNamed("photo_bg_120"));
    m_defaultImageView->setFrame(bounds());
    addSubview(m_defaultImageView);
    const auto box = bounds();
    // The inset counts on both sides: a cell of 60 x 73 gets a button of 56 x 69.
    m_contactButton = kit::ui::Button::create(
        { kButtonInset, kButtonInset, box.width() - 2 * kButtonInset, box.height() - 2 * kButtonInset });
    addSubview(m_contactButton);
}

void PhotoCell::downLoadImageWithUrl(const std::string& url)
{
    if (m_imageDownLoader)
        m_imageDownLoader->cancelDownload();
    m_imageDownLoader = ImageDownloader::create();
    // Set before the start, so that even an immediate answer finds its receiver.
    m_imageDownLoader->setDelegate(weakSelf<PhotoCell>());
    m_imageDownLoader->startDownload(url);
}

void PhotoCell::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t)
{
    m_imageDownLoader = nullptr;
    // With no image, as after a failed load, the button keeps what it showed before.
    if (image)
        m_contactButton->setImage(image);
}

void PhotoCell::appImageLoadFailedWithTag(const std::string&, uint32_t)
{
    m_imageDownLoader = nullptr;
}

} // namespace zelmora
