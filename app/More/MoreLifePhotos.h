#pragma once

// The member's life photos on the More hub: `photosArray` holds the add slot at index 0 and the
// photos in the service's order after it; `checkStateArray` runs parallel to it ("1" a photo under
// review, "0" not). A photo's `modeState` means 1 the add slot, 2 a photo being uploaded, 3 a photo
// on the service. Photo addresses follow the service's naming: a file "123d_640.jpg" or "123d.jpg"
// has the small picture "123t.jpg". The request texts, the reply readers and the delete id are the
// album's own (PhotoAlbumRequests).

#include "kit/foundation/ValueFwd.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

struct Photo;

class MoreLifePhotos {
public:
    static constexpr int kAddSlotState = 1;
    static constexpr int kUploadingState = 2;
    static constexpr int kPhotoState = 3;

    struct UploadOutcome {
        bool uploaded = false;
        std::string messageKey; // The localized key to show.
    };

    // The small picture of a photo address; nothing when its file name has no "." with a character
    // before it.
    static std::optional<std::string> smallUrlForUrl(std::string_view url);

    // Empties both arrays (before a reload).
    void clear();
    // Fills the arrays from a list reply (`msg` a JSON text of an array of addresses, `flag` the
    // review states joined by ","), the add slot first. Answers the number of photos.
    std::size_t getUserPhotoListsReturn(const kit::Value& reply, bool isMan);

    // A picked life photo goes into the add slot while it is free; answers whether to upload it.
    bool beginUpload(std::shared_ptr<kit::ui::Image> image);
    UploadOutcome uploadPhotoReturn(const kit::Value& reply);
    void uploadPhotoFailed();

    // Removes the photo at `index` (1 or more) after a reply with `retcode` 1; answers whether it did.
    bool deletePhotoReturn(const kit::Value& reply, std::size_t index);
    // The viewer's page after the photo on `page` was deleted: the same page, or one back when the
    // last page went; nothing when no photo is left.
    std::optional<std::size_t> pageAfterDeleting(std::size_t page) const;

    std::size_t photoCount() const { return photosArray.empty() ? 0 : photosArray.size() - 1; }
    // The photos on the service, in the viewer's order.
    std::vector<std::shared_ptr<Photo>> viewerPhotos() const;
    bool isUnderReview(std::size_t index) const;

    std::vector<std::shared_ptr<Photo>> photosArray;
    std::vector<std::string> checkStateArray;

private:
    static std::shared_ptr<Photo> addSlot();
    void putAddSlotInFront();
    void appendListedPhoto(const std::string& url, std::string checkState, bool isMan);
};

} // namespace zelmora
