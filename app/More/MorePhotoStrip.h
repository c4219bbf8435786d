#pragma once

// The sideways strip of life photos on the More hub: one 60 x 73 cell per entry of the photo list,
// the add cell first, each next cell 70 points further right; a photo under review carries the
// review mark at its foot. The strip can always be scrolled a little, and with only the add cell a
// slanted note invites the first photo (or tells that the list could not be loaded).
//
// A photo shows the loading picture until its small picture has come in; the strip fetches those
// itself, once a photo, and keeps what came on the photo so that a new layout shows it at once.

#include "Connect/ImageDownloader.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kit::ui {
class Button;
class Label;
}

namespace zelmora {

class MoreLifePhotos;
struct Photo;

class MorePhotoStrip final : public kit::ui::ScrollView, public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeight = 95;

    static std::shared_ptr<MorePhotoStrip> create(kit::ui::Rect frame);
    MorePhotoStrip(Private, kit::ui::Rect frame);
    ~MorePhotoStrip() override;

    // Lays the cells out again from the list; `loadFailed` words the note of an empty strip.
    void setThumbnails(const MoreLifePhotos& photos, bool loadFailed);

    // The grey "waiting for review" band along the foot of a picture with frame `picture`, as the
    // strip's photos and the hub's avatar carry it.
    static std::shared_ptr<kit::ui::Label> makeReviewMark(kit::ui::Rect picture);

    // The button of the cell at `index`, or null.
    std::shared_ptr<kit::ui::Button> cellButton(std::size_t index) const;

    std::function<void()> onAddClicked;
    std::function<void(std::size_t index)> onThumbnailClicked;

    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;

private:
    struct Load {
        std::shared_ptr<ImageDownloader> downloader;
        std::shared_ptr<Photo> photo;
    };

    std::shared_ptr<kit::ui::View> makeCell(const MoreLifePhotos& photos, std::size_t index);
    void loadSmallPictures();
    bool isLoading(const Photo& photo) const;
    void showNoPhotoNote(bool loadFailed);
    void removeNoPhotoNote();

    std::vector<std::shared_ptr<kit::ui::View>> m_cells;
    std::vector<std::shared_ptr<kit::ui::Button>> m_buttons;
    std::vector<std::shared_ptr<Photo>> m_shownPhotos; // By cell.
    std::map<uint32_t, Load> m_loads;
    uint32_t m_nextLoadTag = 0;
    std::shared_ptr<kit::ui::Label> m_noLifePhotoLabel;
    std::shared_ptr<kit::ui::View> m_noLifePhotoSlipView;
};

} // namespace zelmora
