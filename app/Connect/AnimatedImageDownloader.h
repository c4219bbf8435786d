#pragma once

// What the two animated-image downloaders share: every frame is decoded, the frames and the time of
// one pass are kept, and emoticons (isEm) live in the documents folder "Emoticon" instead of the
// image cache. Each downloader answers a delegate of its own.

#include "Connect/ImageDownloader.h"

#include <string>

namespace zelmora {

class AnimatedImageDownloader : public ImageDownloader {
public:
    // YES also moves the cache to the documents folder "Emoticon"; NO leaves the folder as it is.
    void setIsEm(bool isEm);
    bool isEm() const { return m_isEm; }
    // Decodes `bytes` into imagesAry and duration; no bytes leave both as they are.
    void animatedGIFWithData(std::string_view bytes);

    const ImageList& imagesAry() const { return m_imagesAry; }
    double duration() const { return m_duration; }
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    const std::string& fileName() const { return m_fileName; }

protected:
    explicit AnimatedImageDownloader(Private);

    ImageFrames::Extent decodingExtent() const override { return ImageFrames::Extent::AllFrames; }
    void keepFrames(const ImageFrames& frames);
    void keepFileName(std::string fileName) { m_fileName = std::move(fileName); }

private:
    bool m_isEm = false;
    ImageList m_imagesAry;
    double m_duration = 0;
    std::string m_identifier;
    std::string m_fileName;
};

} // namespace zelmora
