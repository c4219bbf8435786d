#pragma once

// Decoding of PNG, JPEG and GIF bytes with stb into RGBA frames, as the platform's image source
// gives them. A GIF yields every frame, each composited over the frames before it as it is shown,
// with its delay. `delay` is the clamped delay the platform reports: a frame without a delay, or
// with a delay of 0.01 s or less, reads 0.1 s. `unclampedDelay` is the delay as stored (0 when
// missing). Other formats yield one frame whose delays are 0.

#include "kit/foundation/Result.h"
#include "kit/media/Image.h"

#include <memory>
#include <string_view>
#include <vector>

namespace kit::media {

enum class ImageFormat { Png, Jpeg, Gif, Other };

struct ImageFrame {
    std::shared_ptr<kit::ui::Image> image;
    double delay = 0;
    double unclampedDelay = 0;
};

class ImageSource {
public:
    // Decodes every frame at `scale`; an error when the bytes are no image stb can read.
    static Result<ImageSource> create(std::string_view data, double scale = 1);
    // Only the first frame (cheaper for a GIF).
    static Result<ImageSource> createFirstFrame(std::string_view data, double scale = 1);

    static ImageFormat formatOf(std::string_view data);

    ImageFormat format() const { return m_format; }
    std::size_t count() const { return m_frames.size(); }
    const std::vector<ImageFrame>& frames() const { return m_frames; }
    const ImageFrame& frame(std::size_t index) const { return m_frames.at(index); }

private:
    ImageSource(ImageFormat format, std::vector<ImageFrame> frames) : m_format(format), m_frames(std::move(frames)) { }

    ImageFormat m_format;
    std::vector<ImageFrame> m_frames;
};

} // namespace kit::media
