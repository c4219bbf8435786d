#pragma once

// One tile of the photo manager's grid: the photo under a transparent button, its frame picture,
// the delete button shown in edit mode, and the wiggle that edit mode sets going. The tile's look
// follows its photo's modeState: 0 hidden, 1 the "add" tile, 2 uploading, 3 a photo.

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

namespace kit::ui {
class Button;
class ImageView;
} // namespace kit::ui

namespace zelmora {

struct Photo;

class MyPhotoCellViewItem final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kHiddenState = 0;
    static constexpr int kAddState = 1;
    static constexpr int kUploadingState = 2;
    static constexpr int kPhotoState = 3;
    static constexpr const char* kRotationKey = "wiggleRotation";
    static constexpr const char* kTranslationKey = "wiggleTranslationY";

    static std::shared_ptr<MyPhotoCellViewItem> initWithFrame(kit::ui::Rect frame);
    MyPhotoCellViewItem(Private, kit::ui::Rect frame);

    // Shows `photo` (nil hides the tile) in the tile's current edit mode.
    void setPhotoCellInfo(std::shared_ptr<Photo> photo);
    // Where the photo shows, inside the tile's frame.
    kit::ui::Rect pictureFrame() const;
    void startWiggling();
    void stopWiggling();
    // The two endless wiggles; their speed depends on the tile's index so neighbours differ.
    static double rotationDuration(int32_t tileIndex) { return (tileIndex % 10) * 0.01 + 0.09; }
    static double translationDuration(int32_t tileIndex) { return (tileIndex % 10) * 0.01 + 0.07; }

    void setIsEdit(bool edit) { m_isEdit = edit; }
    void setTileIndex(int32_t index) { m_tileIndex = index; }
    const std::shared_ptr<kit::ui::Button>& contactButton() const { return m_contactButton; }
    const std::shared_ptr<kit::ui::Button>& deleteButton() const { return m_deleteButton; }

private:
    void buildSubviews();
    void wiggleRotationAnimation();
    void wiggleTranslationYAnimation();

    std::shared_ptr<kit::ui::ImageView> m_bgImageView;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Button> m_contactButton;
    std::shared_ptr<kit::ui::Button> m_deleteButton;
    std::shared_ptr<Photo> m_photoInfo;
    bool m_isEdit = false;
    int32_t m_tileIndex = 0;
};

} // namespace zelmora
