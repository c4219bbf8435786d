/*
 * Keeps the frames of a whole animation and the time of one pass. Both are replaced together in
 * keepFrames, so a duration belongs to the frames beside it.
 */
#include "Connect/AnimatedImageDownloader.h"

#include "Common/ZelmoraLocalData.h"

namespace zelmora {

AnimatedImageDownloader::AnimatedImageDownloader(Private)
    : ImageDownloader(Private {})
{
}

void AnimatedImageDownloader::setIsEm(bool isEm)
{
    m_isEm = isEm;
    // Passing false later does not bring the earlier folder back.
    if (isEm)
        setDataPath(ZelmoraLocalData::documentDirectoryPathWithName("Emoticon"));
}

void AnimatedImageDownloader::animatedGIFWithData(std::string_view bytes)
{
    if (bytes.empty())
        return;
    keepFrames(ImageFrames::decode(bytes, ImageFrames::Extent::AllFrames));
}

void AnimatedImageDownloader::keepFrames(const ImageFrames& frames)
{
    m_imagesAry = frames.images;
    m_duration = frames.duration;
}

} // namespace zelmora
