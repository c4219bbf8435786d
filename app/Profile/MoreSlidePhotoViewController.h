#pragma once

// A pager for the member's own life photos with a set-as-avatar button and a Delete button side by
// side at the foot (type 0; the opener attaches both actions). Every page loads its own large
// image; the pager starts no downloads itself.

#include "Profile/PhotoPagerBase.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class MoreSlidePhotoViewController final : public PhotoPagerBase {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kButtonGap = 5; // Between each button and the centre.

    // `listName` is not kept.
    static std::shared_ptr<MoreSlidePhotoViewController> initWithPhotoList(std::vector<std::shared_ptr<Photo>> photos,
        const std::string& listName, uint32_t beginIndex);
    MoreSlidePhotoViewController(Private, std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex);

    // Kept for the downloads the pager hands on; the pages keep their images in memory only.
    void setIsNeedToSave(bool save) { m_isNeedToSave = save; }
    void setBtnType(int32_t type);

protected:
    void requestLargeImages() override;

private:
    bool m_isNeedToSave = false;
};

} // namespace zelmora
