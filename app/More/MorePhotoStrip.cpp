/*
 * Lays out one cell per list entry and fetches the small pictures that are still missing.
 * setThumbnails rebuilds the cells and remembers the photos in cell order, then starts the loads.
 * An answer finds its photo through the load's tag and is stored on that photo; the button changes
 * too if the photo is still in the strip. Tags are independent of cell positions, so an answer
 * that arrives after a new layout still reaches the right cell. Taps leave through the two
 * callbacks.
 */
#include "More/MorePhotoStrip.h"

#include "Modal/Photo.h"
#include "More/MoreLifePhotos.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <numbers>

namespace zelmora {

namespace {

constexpr double kCellWidth = 60;
constexpr double kCellHeight = 73;
constexpr double kCellStep = 70;
constexpr double kFirstX = 10;
constexpr double kCellY = 9;
// A small picture sits in its cell with a narrow margin, cut to fill.
constexpr kit::ui::Size kMoreStripPicture { 56, 69 };

} // namespace

std::shared_ptr<MorePhotoStrip> MorePhotoStrip::create(kit::ui::Rect frame)
{
    return std::make_shared<MorePhotoStrip>(Private {}, frame);
}

MorePhotoStrip::MorePhotoStrip(Private, kit::ui::Rect frame)
    : ScrollView(frame)
{
    setBackgroundColor(kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("more_uploadAvatars_bg")));
}

MorePhotoStrip::~MorePhotoStrip()
{
    for (auto& [tag, load] : m_loads) {
        // A failed load stays on record with a null downloader, hence the test.
        if (load.downloader)
            load.downloader->cancelDownload();
    }
}

void MorePhotoStrip::setThumbnails(const MoreLifePhotos& photos, bool loadFailed)
{
    for (auto& cell : m_cells)
        cell->removeFromSuperview();
    m_cells.clear();
    m_buttons.clear();
    // Copies the pointers, so the strip can still match an answer to its cell after the list
    // itself has changed.
    m_shownPhotos = photos.photosArray;
    for (std::size_t index = 0; index < photos.photosArray.size(); ++index)
        addSubview(makeCell(photos, index));
    // Has to follow the lines above: starting a load reads m_shownPhotos, and placing its picture
    // needs m_buttons in the same order.
    loadSmallPictures();
    // The place where one more cell would begin. Three entries give 220, so a strip 320 wide gets
    // a content width of 322 and can still move; five entries give 360, which is used as it is.
    const double nextX = kFirstX + kCellStep * double(photos.photosArray.size());
    setContentSize({ std::max(nextX, bounds().width() + 2), bounds().height() });
    if (photos.photoCount() == 0)
        showNoPhotoNote(loadFailed);
    else
        removeNoPhotoNote();
}

std::shared_ptr<kit::ui::View> MorePhotoStrip::makeCell(const MoreLifePhotos& photos, std::size_t index)
{
    const Photo& photo = *photos.photosArray[index];
    auto cell = kit::ui::View::create({ kFirstX + kCellStep * double(index), kCellY, kCellWidth, kCellHeight });
    auto button = kit::ui::Button::create(cell->bounds());
    button->setTag(int(index));
    if (photo.modeState == MoreLifePhotos::kAddSlotState)
        button->setImage(kit::ui::Image::imageNamed("more_uploadAvatars_add"));
    else if (photo.photoImage)
        button->setImage(photo.photoImage);
    else
        button->setImage(kit::ui::Image::imageNamed("image_loading_m"));
    // The button belongs to the strip, so a strong pointer here would form a cycle and keep both
    // alive. Position alone decides the callback: index 0 reports an add tap even while its photo
    // is uploading.
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<MorePhotoStrip>(), index] {
        auto self = weak.lock();
        if (!self)
            return;
        if (index == 0 && self->onAddClicked)
            self->onAddClicked();
        else if (index > 0 && self->onThumbnailClicked)
            self->onThumbnailClicked(index);
    });
    cell->addSubview(button);
    if (photo.modeState == MoreLifePhotos::kPhotoState && photos.isUnderReview(index))
        cell->addSubview(makeReviewMark({ 0, 0, kCellWidth, kCellHeight }));
    m_buttons.push_back(std::move(button));
    m_cells.push_back(cell);
    return cell;
}

// A photo that went from the list keeps its load: the picture still lands on the photo, for when
// it is listed again.
void MorePhotoStrip::loadSmallPictures()
{
    for (const auto& photo : m_shownPhotos) {
        // Skips entries that are no finished photo, that already have a picture (an uploaded one
        // keeps the picked image), that have no address, or whose load is on record.
        if (photo->modeState != MoreLifePhotos::kPhotoState || photo->photoImage || photo->smallUrlStr.empty()
            || isLoading(*photo))
            continue;
        const uint32_t tag = m_nextLoadTag++;
        auto downloader = ImageDownloader::create();
        downloader->setDelegate(weakSelf<MorePhotoStrip>());
        downloader->setTag(tag);
        downloader->setFinalSize(kMoreStripPicture);
        // Recorded before the start, so that even an answer given during startDownload finds its
        // entry.
        m_loads[tag] = { downloader, photo };
        downloader->startDownload(photo->smallUrlStr);
    }
}

bool MorePhotoStrip::isLoading(const Photo& photo) const
{
    // Compares the objects, not their addresses on the service: a reloaded list makes new Photo
    // objects, and these are fetched anew. The record owns its photo, so the pointer cannot be
    // reused by another one meanwhile.
    return std::any_of(m_loads.begin(), m_loads.end(),
        [&photo](const auto& entry) { return entry.second.photo.get() == &photo; });
}

void MorePhotoStrip::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    auto found = m_loads.find(tag);
    if (found == m_loads.end())
        return;
    // Takes its own reference, since erasing the record releases the one held there.
    auto photo = found->second.photo;
    m_loads.erase(found);
    // The record is already gone here, so the next layout asks for this picture again, unlike
    // after a reported failure.
    if (!image)
        return;
    photo->photoImage = image;
    // The photo's position is looked up now, because a layout since the start may have moved or
    // dropped its cell.
    auto shown = std::find(m_shownPhotos.begin(), m_shownPhotos.end(), photo);
    if (shown != m_shownPhotos.end())
        if (auto button = cellButton(std::size_t(shown - m_shownPhotos.begin())))
            button->setImage(image);
}

// The cell keeps the loading picture. The load stays on record, so that laying the strip out again
// does not ask for that picture again while the strip lives.
void MorePhotoStrip::appImageLoadFailedWithTag(const std::string&, uint32_t tag)
{
    if (auto found = m_loads.find(tag); found != m_loads.end())
        found->second.downloader = nullptr;
}

std::shared_ptr<kit::ui::Label> MorePhotoStrip::makeReviewMark(kit::ui::Rect picture)
{
    // The band is 14 points high and ends at the picture's lower edge: for a cell 73 high it
    // starts at 59.
    auto mark = kit::ui::Label::create({ picture.x(), picture.maxY() - 14, picture.width(), 14 });
    mark->setBackgroundColor(kit::ui::Color::lightGrayColor());
    mark->setTextColor(kit::ui::Color::whiteColor());
    mark->setFont(kit::ui::Font::systemFont(8));
    mark->setTextAlignment(kit::ui::TextAlignment::Center);
    mark->setText(kit::localized("more_avatar_checkState"));
    return mark;
}

std::shared_ptr<kit::ui::Button> MorePhotoStrip::cellButton(std::size_t index) const
{
    return index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void MorePhotoStrip::showNoPhotoNote(bool loadFailed)
{
    // The note is built once and survives new layouts; a later call changes the wording alone.
    if (!m_noLifePhotoLabel) {
        m_noLifePhotoLabel = kit::ui::Label::create({ 80, 20, 200, 30 });
        m_noLifePhotoLabel->setFont(kit::ui::Font::systemFont(13));
        m_noLifePhotoLabel->setTextColor(kit::ui::Color::rgb255(170, 163, 146));
        m_noLifePhotoLabel->setBackgroundColor(kit::ui::Color::clear());
        m_noLifePhotoLabel->setTransform(kit::ui::AffineTransform::makeRotation(-3.75 * std::numbers::pi / 180));
        m_noLifePhotoSlipView = kit::ui::ImageView::create(kit::ui::Image::imageNamed("more_uploadAvatars_line"));
        m_noLifePhotoSlipView->setFrame({ 80, 50, 200, 10 });
        addSubview(m_noLifePhotoLabel);
        addSubview(m_noLifePhotoSlipView);
    }
    m_noLifePhotoLabel->setText(kit::localized(loadFailed ? "more_getlifePhoto_failed" : "more_upload_lifePhoto"));
}

void MorePhotoStrip::removeNoPhotoNote()
{
    // The label and the line under it are made and dropped together, so testing one covers both.
    if (!m_noLifePhotoLabel)
        return;
    m_noLifePhotoLabel->removeFromSuperview();
    m_noLifePhotoSlipView->removeFromSuperview();
    m_noLifePhotoLabel = nullptr;
    m_noLifePhotoSlipView = nullptr;
}

} // namespace zelmora
