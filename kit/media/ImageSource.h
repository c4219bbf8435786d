#pragma once

// Decoding of PNG, JPEG and GIF bytes into RGBA frames, as the platform's image source gives
// them, through libpng, libjpeg-turbo and giflib. Every decoder checks the header against an
// ImageBudget before it allocates a pixel. A GIF yields every frame, each composited over the
// frames before it as it is shown, with its delay. `delay` is the clamped delay the platform
// reports: a frame without a delay, or with a delay of 0.01 s or less, reads 0.1 s.
// `unclampedDelay` is the delay as stored (0 when missing). Other formats yield one frame whose
// delays are 0.

#include "kit/foundation/Result.h"
#include "kit/media/DecodedFrame.h"
#include "kit/media/Image.h"
#include "kit/media/ImageBudget.h"

#include <memory>
#include <optional>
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
    // Decodes every frame at `scale`; an error when the bytes are no image we read or pass the budget.
    static Result<ImageSource> create(std::string_view data, double scale = 1, const ImageBudget& budget = {});
    // Only the first frame (cheaper for a GIF).
    static Result<ImageSource> createFirstFrame(std::string_view data, double scale = 1, const ImageBudget& budget = {});
    // The first frame, for drawing into a box of `atLeast` pixels: a JPEG decodes reduced by 1/2,
    // 1/4 or 1/8 and a PNG by a whole factor while it still covers that box; a GIF decodes whole.
    // At scale 1.
    static Result<ImageSource> createReduced(std::string_view data, PixelSize atLeast, const ImageBudget& budget = {});

    static ImageFormat formatOf(std::string_view data);

    ImageFormat format() const { return m_format; }
    std::size_t count() const { return m_frames.size(); }
    const std::vector<ImageFrame>& frames() const { return m_frames; }
    const ImageFrame& frame(std::size_t index) const { return m_frames.at(index); }

private:
    ImageSource(ImageFormat format, std::vector<ImageFrame> frames) : m_format(format), m_frames(std::move(frames)) { }
    static Result<ImageSource> decode(std::string_view data, double scale, const ImageBudget& budget, bool allFrames,
        std::optional<PixelSize> atLeast);

    ImageFormat m_format;
    std::vector<ImageFrame> m_frames;
};

} // namespace kit::media
