/*
 * Shows a folder's pictures as a grid of square buttons and hands the chosen one to the picker.
 * viewDidLoad lists the files once and builds either the grid or a note that there are none.
 * Reading and decoding run on a background queue, and results return to the main run loop before
 * they touch a view or the picker. Buttons, controller and picker are held weakly by that work, so
 * closing the screen early just drops the results.
 */
#include "kit/services/PhotoLibraryViewController.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/media/ImageResampler.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace kit::services {

namespace {

// Goes by the name alone and ignores case, so "A.JPG" counts. Whether the content is a picture
// shows only when it is decoded.
bool isPhotoName(const std::filesystem::path& file)
{
    auto extension = text::toLowerAscii(file.extension().string());
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png" || extension == ".gif";
}

// The file's bytes when it is a regular file of no more than the limit.
std::optional<std::string> readPhoto(const std::filesystem::path& file)
{
    // The size is asked for before reading, so an oversized file is not loaded into memory. The
    // file may have changed since it was listed, hence the second check.
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    if (error || size > PhotoLibraryViewController::maximumFileBytes)
        return std::nullopt;
    auto bytes = FileManager::readFile(file);
    if (bytes.isError())
        return std::nullopt;
    return std::move(bytes.value());
}

} // namespace

std::shared_ptr<PhotoLibraryViewController> PhotoLibraryViewController::create(std::weak_ptr<ImagePicker> picker,
    std::filesystem::path folder)
{
    return std::make_shared<PhotoLibraryViewController>(Private {}, std::move(picker), std::move(folder));
}

PhotoLibraryViewController::PhotoLibraryViewController(Private, std::weak_ptr<ImagePicker> picker,
    std::filesystem::path folder)
    : m_picker(std::move(picker))
    , m_folder(std::move(folder))
{
}

// Filters first, then sorts, then cuts to the maximum. A folder that is missing or can't be opened
// gives an empty list, not an exception.
std::vector<std::filesystem::path> PhotoLibraryViewController::photoFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // Listing stops at a bound, so a folder of a million files costs no more than this many.
    constexpr std::size_t kEntriesLooked = 20 * maximumPhotos;
    // Counts every entry looked at, photo or not, so a folder full of other files reaches the
    // bound too.
    std::size_t looked = 0;
    for (std::filesystem::directory_iterator entry(folder, error), end;
         !error && entry != end && looked < kEntriesLooked; entry.increment(error), ++looked) {
        std::error_code statError;
        // Anything but a regular file gets size 0 and is dropped by the test below, as are empty
        // files.
        auto size = entry->is_regular_file(statError) ? entry->file_size(statError) : 0;
        if (!statError && size > 0 && size <= maximumFileBytes && isPhotoName(entry->path()))
            files.push_back(entry->path());
    }
    // Directory iteration promises no order, so sorting before the cut keeps the first paths by
    // name among those looked at.
    std::sort(files.begin(), files.end());
    if (files.size() > maximumPhotos)
        files.resize(maximumPhotos);
    return files;
}

void PhotoLibraryViewController::viewDidLoad()
{
    setTitle("Photos");
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Cancel,
        [weak = m_picker](kit::ui::BarButtonItem&) {
            if (auto picker = weak.lock())
                picker->cancel();
        }));
    view()->setBackgroundColor(kit::ui::Color::whiteColor());
    // Listed once per load; files added to the folder later don't appear in this grid.
    m_files = photoFiles(m_folder);
    if (m_files.empty())
        showNoPhotos();
    else
        showPhotos();
}

void PhotoLibraryViewController::showNoPhotos()
{
    auto bounds = view()->bounds();
    auto label = kit::ui::Label::create({ 20, 20, bounds.width() - 40, 80 });
    label->setNumberOfLines(0);
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setTextColor(kit::ui::Color::grayColor());
    label->setText("No photos in " + m_folder.string());
    label->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    view()->addSubview(label);
}

void PhotoLibraryViewController::showPhotos()
{
    auto bounds = view()->bounds();
    auto scroller = kit::ui::ScrollView::create(bounds);
    scroller->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    scroller->setAlwaysBounceVertical(true);
    // The width left after one gap on each side of every column is shared out and rounded down, so
    // a row can't be wider than the view. With a gap of 4 and 4 photos per row, a width of 320
    // gives (320 - 20) / 4 = 75.
    double side = std::floor((bounds.width() - gap * (photosPerRow + 1)) / photosPerRow);
    for (std::size_t index = 0; index < m_files.size(); ++index) {
        // With 4 per row, index 5 lands in column 1 of row 1.
        double column = double(index % photosPerRow), row = double(index / photosPerRow);
        scroller->addSubview(
            makeThumbnail(index, { gap + column * (side + gap), gap + row * (side + gap), side, side }));
    }
    // A partly filled row needs full height: 9 photos at 4 per row are 2.25, rounded up to 3. The
    // division must be in doubles for that.
    double rows = std::ceil(double(m_files.size()) / photosPerRow);
    scroller->setContentSize({ bounds.width(), gap + rows * (side + gap) });
    view()->addSubview(scroller);
}

std::shared_ptr<kit::ui::Button> PhotoLibraryViewController::makeThumbnail(std::size_t index, kit::ui::Rect frame)
{
    auto button = kit::ui::Button::create(frame);
    button->setBackgroundColor(kit::ui::Color::white(0.9));
    button->setAccessibilityLabel(m_files[index].filename().string());
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
        [weak = weakSelf<PhotoLibraryViewController>(), file = m_files[index]] {
            if (auto self = weak.lock())
                self->pick(file);
        });
    loadThumbnail(button, m_files[index], frame.width());
    return button;
}

// Fills the button's picture later, off the main thread. A file that can't be read or decoded
// leaves the grey square as it is.
void PhotoLibraryViewController::loadThumbnail(std::weak_ptr<kit::ui::Button> button, std::filesystem::path file,
    double side)
{
    // The screen is asked here, before the work moves to the background; the task carries the
    // plain number.
    double scale = kit::ui::Screen::mainScreen().scale();
    DispatchQueue::global().async([button = std::move(button), file = std::move(file), side, scale] {
        // Points become pixels: a side of 75 at scale 2 needs 150.
        int pixels = int(std::ceil(side * scale));
        auto bytes = readPhoto(file);
        auto image = bytes ? kit::ui::Image::reducedImageWithData(*bytes, pixels, pixels) : nullptr;
        if (!image)
            return;
        // Covering the square, which shows its middle, as the library's thumbnails do.
        double shorter = std::min(image->pixelWidth(), image->pixelHeight());
        // Scaling by the shorter side makes that side fill the square and lets the longer one run
        // over. A picture of 150 by 100 for a 150 pixel square becomes 225 by 150; rounding up
        // avoids a bare edge.
        auto covering = kit::media::ImageResampler::scaled(*image,
            int(std::ceil(image->pixelWidth() * pixels / shorter)),
            int(std::ceil(image->pixelHeight() * pixels / shorter)));
        if (!covering)
            return;
        // Carrying the screen scale makes 150 pixels at scale 2 count as 75 points, the size of
        // the button.
        auto thumbnail =
            std::make_shared<kit::ui::Image>(covering->pixelWidth(), covering->pixelHeight(), scale, covering->rgba());
        RunLoop::main().post([button, thumbnail] {
            if (auto shown = button.lock(); shown && thumbnail) {
                shown->setImage(thumbnail);
                // The longer side reaches past the square, and without clipping it would be drawn
                // over the neighbours.
                shown->setClipsToBounds(true);
            }
        });
    });
}

// Reads the file again and decodes it at full size, since the grid has only small copies. The task
// holds the picker and not this controller, so the choice still arrives if the controller is gone.
// If reading or decoding fails the picker isn't called and the grid stays open for another choice.
void PhotoLibraryViewController::pick(const std::filesystem::path& file)
{
    DispatchQueue::global().async([picker = m_picker, file] {
        auto bytes = readPhoto(file);
        auto image = bytes ? kit::ui::Image::imageWithData(*bytes) : nullptr;
        RunLoop::main().post([picker, image] {
            auto shown = picker.lock();
            if (shown && image)
                shown->finishPickingImage(image);
        });
    });
}

} // namespace kit::services
