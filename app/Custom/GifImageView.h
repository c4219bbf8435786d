#pragma once

// An image view that shows a GIF file of the device (the bundle's animated birds, hearts and
// arrows) as a looping animation or as its first frame. The file is decoded on the global queue;
// until the frames arrive on the main run loop the view shows nothing. When they arrive, `animated`
// alone decides: YES plays them for ever in equal slices of the summed delays, NO shows the first
// frame still. A file that cannot be read leaves the view empty.
//
// A view made still keeps only the first frame: the rest are decoded from the file again when the
// animation starts, and it plays once they arrive.

#include "Connect/ImageFrames.h"
#include "kit/ui/ImageView.h"

#include <filesystem>
#include <memory>

namespace zelmora {

class GifImageView final : public kit::ui::ImageView {
public:
    // Starts decoding `withPath` at once, with `animated` set; callers that want a still picture
    // clear it right after.
    static std::shared_ptr<GifImageView> initWithFrame(kit::ui::Rect frame, const std::filesystem::path& withPath);
    // Still until startGifAnimation(): only the first frame is decoded.
    static std::shared_ptr<GifImageView> stillWithFrame(kit::ui::Rect frame, const std::filesystem::path& withPath);
    explicit GifImageView(kit::ui::Rect frame);

    void animatedGIFWithPath(const std::filesystem::path& path);
    // Shows the first frame of `path` still, as stillWithFrame does: only it is decoded.
    void stillGIFWithPath(const std::filesystem::path& path);
    // Plays `images` for ever, one pass in `andAnimitionDuration` seconds, and sets `animated`.
    void setAnimationImages(ImageList images, float andAnimitionDuration);
    using kit::ui::ImageView::setAnimationImages;
    void startGifAnimation();
    // The frames stay, so the animation can start again.
    void stopGifAnimation();

    const ImageList& imagesAry() const { return m_imagesAry; }
    bool animated() const { return m_animated; }
    void setAnimated(bool animated) { m_animated = animated; }

private:
    void decode(ImageFrames::Extent extent);
    void framesDidDecode(ImageFrames frames, ImageFrames::Extent extent);

    std::filesystem::path m_path;
    // Whether m_imagesAry holds every frame of the file, not only its first.
    bool m_allFrames = false;
    ImageList m_imagesAry;
    float m_duration = 0;
    bool m_animated = false;
};

} // namespace zelmora
