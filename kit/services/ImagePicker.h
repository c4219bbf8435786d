#pragma once

// The platform's image picker, as a model: which sources the device has, the source chosen,
// whether the person may crop, and the outcome. The view layer presents it like any screen; tests
// and the console end it with the image the person "picked" or with a cancel. This machine has a
// photo library and no camera until a test or the console says otherwise.

#include "kit/foundation/Object.h"
#include "kit/graphics/Geometry.h"
#include "kit/media/Image.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kit::services {

enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// What the picker hands over ("media info").
struct PickedMedia {
    std::string mediaType = "public.image";
    std::shared_ptr<kit::ui::Image> originalImage;
    std::shared_ptr<kit::ui::Image> editedImage; // Only when editing is allowed.
    kit::ui::Rect cropRect;                      // In the original's pixels, with the edited image.
};

class ImagePicker;

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePicker& picker, const PickedMedia& info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePicker&) { }
};

class ImagePicker final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ImagePicker> create();
    explicit ImagePicker(Private) { }

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static void setSourceTypeAvailable(ImagePickerSourceType type, bool available);
    // The folder whose pictures the library page shows; empty (the default) shows an empty page,
    // which tests and the console answer with finishPickingImage.
    static void setLibraryFolder(std::filesystem::path folder);
    static const std::filesystem::path& libraryFolder();
    // Library and album available, no camera, no library folder (tests).
    static void reset();

    // An unavailable source is refused: the picker keeps the library.
    void setSourceType(ImagePickerSourceType type);
    ImagePickerSourceType sourceType() const { return m_sourceType; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The person picked `image`. With editing allowed, `crop` (in the image's pixels) is the part
    // kept; without one the person accepted the default square in the middle.
    void finishPickingImage(std::shared_ptr<kit::ui::Image> image, std::optional<kit::ui::Rect> crop = std::nullopt);
    void cancel();
    bool isFinished() const { return m_finished; }
    // The person is back on the picker's own page after a step pushed above it: the picker takes a
    // pick or a cancel again.
    void resumePicking() { m_finished = false; }

private:
    std::weak_ptr<ImagePickerDelegate> m_delegate;
    ImagePickerSourceType m_sourceType = ImagePickerSourceType::PhotoLibrary;
    bool m_allowsEditing = false;
    bool m_finished = false;
};

} // namespace kit::services
