/*
 * Decodes a GIF file away from the main thread and shows the result as an animation or a still
 * picture. Each way in stores the path and starts a decode of one frame or all; framesDidDecode()
 * receives the result and chooses between playing and showing the first frame.
 */
#include "Custom/GifImageView.h"

#include "Connect/DecodeInBackground.h"
#include "kit/foundation/FileManager.h"

#include <optional>

namespace zelmora {

std::shared_ptr<GifImageView> GifImageView::initWithFrame(kit::ui::Rect frame, const std::filesystem::path& withPath)
{
    auto view = std::make_shared<GifImageView>(frame);
    view->m_animated = true;
    view->animatedGIFWithPath(withPath);
    return view;
}

std::shared_ptr<GifImageView> GifImageView::stillWithFrame(kit::ui::Rect frame, const std::filesystem::path& withPath)
{
    auto view = std::make_shared<GifImageView>(frame);
    view->stillGIFWithPath(withPath);
    return view;
}

GifImageView::GifImageView(kit::ui::Rect frame)
    : ImageView(frame)
{
}

void GifImageView::animatedGIFWithPath(const std::filesystem::path& path)
{
    m_path = path;
    decode(ImageFrames::Extent::AllFrames);
}

void GifImageView::stillGIFWithPath(const std::filesystem::path& path)
{
    m_path = path;
    decode(ImageFrames::Extent::FirstFrame);
}

void GifImageView::decode(ImageFrames::Extent extent)
{
    // The path is copied into the work, so the background part never touches the view.
    auto work = [path = m_path, extent]() -> std::optional<ImageFrames> {
        auto bytes = kit::FileManager::readFile(path);
        if (bytes.isError())
            return std::nullopt;
        return ImageFrames::decode(bytes.value(), extent);
    };
    // The weak reference lets the view go away while its file is still being decoded.
    decodeInBackground(weakSelf<GifImageView>(), std::move(work),
        [extent](GifImageView& self, std::optional<ImageFrames> frames) {
            if (frames)
                self.framesDidDecode(std::move(*frames), extent);
        });
}

void GifImageView::setAnimationImages(ImageList images, float andAnimitionDuration)
{
    ImageView::setAnimationImages(std::move(images));
    // Zero repeats means without end.
    setAnimationRepeatCount(0);
    setAnimationDuration(andAnimitionDuration);
    startAnimating();
    m_animated = true;
}

void GifImageView::startGifAnimation()
{
    // Frames already complete, or given no file to read, play from memory; otherwise the whole
    // file is decoded first.
    if (m_allFrames || m_path.empty())
        return setAnimationImages(m_imagesAry, m_duration);
    m_animated = true; // The frames play as they arrive.
    decode(ImageFrames::Extent::AllFrames);
}

void GifImageView::stopGifAnimation()
{
    stopAnimating();
    // Also keeps a decode still under way from starting to play when it arrives.
    m_animated = false;
}

// `animated` is read only now, so the last choice made before the frames arrive wins.
void GifImageView::framesDidDecode(ImageFrames frames, ImageFrames::Extent extent)
{
    if (m_allFrames && extent == ImageFrames::Extent::FirstFrame)
        return; // Every frame came first.
    m_allFrames = extent == ImageFrames::Extent::AllFrames;
    m_imagesAry = std::move(frames.images);
    m_duration = static_cast<float>(frames.duration);
    // When the animation is started before the first frame has arrived, that single frame is shown
    // still until the full set comes.
    if (m_animated && m_allFrames)
        return setAnimationImages(m_imagesAry, m_duration);
    if (!m_imagesAry.empty())
        setImage(m_imagesAry.front());
}

} // namespace zelmora
