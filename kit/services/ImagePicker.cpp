/*
 * Holds the outcome of a picking session and two settings shared by all pickers: which sources
 * exist and the library folder. Both settings live in function-local statics, built on first use
 * and changed through the static setters. A session ends in finishPickingImage() or cancel(),
 * which share one finished flag, so the first of them wins until resumePicking() clears it.
 */
#include "kit/services/ImagePicker.h"

#include "kit/media/ImageContext.h"

#include <algorithm>
#include <array>

namespace kit::services {

namespace {

std::array<bool, 3>& availability()
{
    // Indexed by the value of ImagePickerSourceType, so the order here must follow the enum;
    // reset() repeats the same values.
    static std::array<bool, 3> available { true, false, true };
    return available;
}

std::filesystem::path& folder()
{
    static std::filesystem::path libraryFolder;
    return libraryFolder;
}

kit::ui::Rect defaultCrop(const kit::ui::Image& image)
{
    // The largest centred square: a 400 by 300 image gives side 300 at x 50, y 0.
    double side = std::min(image.pixelWidth(), image.pixelHeight());
    return { (image.pixelWidth() - side) / 2, (image.pixelHeight() - side) / 2, side, side };
}

std::shared_ptr<kit::ui::Image> cropped(const kit::ui::Image& image, kit::ui::Rect crop)
{
    // A crop under one pixel either way gives no image, so editedImage can be null even with
    // editing allowed.
    if (crop.width() < 1 || crop.height() < 1)
        return nullptr;
    kit::ui::ImageContext context(crop.size, false, 1);
    // Drawing the whole image shifted by the crop's origin puts the wanted part at the context's
    // corner; the context's size cuts off the rest.
    context.drawImage(image, { -crop.x(), -crop.y(), double(image.pixelWidth()), double(image.pixelHeight()) });
    return context.takeImage();
}

} // namespace

std::shared_ptr<ImagePicker> ImagePicker::create() { return std::make_shared<ImagePicker>(Private {}); }

bool ImagePicker::isSourceTypeAvailable(ImagePickerSourceType type) { return availability()[static_cast<size_t>(type)]; }

void ImagePicker::setSourceTypeAvailable(ImagePickerSourceType type, bool available)
{
    availability()[static_cast<size_t>(type)] = available;
}

void ImagePicker::reset()
{
    availability() = { true, false, true };
    folder().clear();
}

void ImagePicker::setLibraryFolder(std::filesystem::path libraryFolder)
{
    folder() = std::move(libraryFolder);
}

const std::filesystem::path& ImagePicker::libraryFolder()
{
    return folder();
}

void ImagePicker::setSourceType(ImagePickerSourceType type)
{
    // A refused source leaves the earlier choice standing, and the caller gets no signal.
    if (isSourceTypeAvailable(type))
        m_sourceType = type;
}

void ImagePicker::finishPickingImage(std::shared_ptr<kit::ui::Image> image, std::optional<kit::ui::Rect> crop)
{
    if (m_finished || !image)
        return;
    // Set before the delegate runs, so a cancel() made from inside its callback does nothing.
    m_finished = true;
    PickedMedia info;
    info.originalImage = image;
    if (m_allowsEditing) {
        info.cropRect = crop.value_or(defaultCrop(*image));
        info.editedImage = cropped(*image, info.cropRect);
    }
    auto keepAlive = sharedSelf<ImagePicker>(); // The delegate dismisses and drops the picker.
    if (auto delegate = m_delegate.lock())
        delegate->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
}

void ImagePicker::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    auto keepAlive = sharedSelf<ImagePicker>();
    if (auto delegate = m_delegate.lock())
        delegate->imagePickerControllerDidCancel(*this);
}

} // namespace kit::services
