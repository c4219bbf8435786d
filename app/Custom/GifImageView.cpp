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

GifImageView::GifImageView(kit::ui::Rect frame)
    : ImageView(frame)
{
}

void GifImageView::animatedGIFWithPath(const std::filesystem::path& path)
{
    auto decode = [path]() -> std::optional<ImageFrames> {
        auto bytes = kit::FileManager::readFile(path);
        if (bytes.isError())
            return std::nullopt;
        return ImageFrames::decode(bytes.value(), ImageFrames::Extent::AllFrames);
    };
    decodeInBackground(weakSelf<GifImageView>(), std::move(decode), [](GifImageView& self, std::optional<ImageFrames> frames) {
        if (frames)
            self.framesDidDecode(std::move(*frames));
    });
}

void GifImageView::setAnimationImages(ImageList images, float andAnimitionDuration)
{
    ImageView::setAnimationImages(std::move(images));
    setAnimationRepeatCount(0);
    setAnimationDuration(andAnimitionDuration);
    startAnimating();
    m_animated = true;
}

void GifImageView::startGifAnimation()
{
    setAnimationImages(m_imagesAry, m_duration);
}

void GifImageView::stopGifAnimation()
{
    stopAnimating();
    m_animated = false;
}

// `animated` is read only now, so the last choice made before the frames arrive wins.
void GifImageView::framesDidDecode(ImageFrames frames)
{
    m_imagesAry = std::move(frames.images);
    m_duration = static_cast<float>(frames.duration);
    if (m_animated)
        return setAnimationImages(m_imagesAry, m_duration);
    if (!m_imagesAry.empty())
        setImage(m_imagesAry.front());
}

} // namespace zelmora
