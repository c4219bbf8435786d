#pragma once

// The pictures of members' albums: demo photos drawn in code (a sky, a sun and hills, in colours
// that differ by member and photo), and the sizes the service keeps of every album photo.

#include "tools/devservice/DemoImages.h"

#include <optional>
#include <string>

namespace devservice {

class AlbumPictures {
public:
    // The size the client itself reduces a photo to before it uploads it.
    static constexpr int LARGE_WIDTH = 640;
    static constexpr int LARGE_HEIGHT = 960;
    static constexpr int THUMBNAIL_WIDTH = 112;
    static constexpr int THUMBNAIL_HEIGHT = 138;

    static DemoImages::Raster demoPhoto(std::int64_t uid, int index);
    // The uploaded JPEG or PNG, decoded; nothing for other bytes or an oversized canvas.
    static std::optional<DemoImages::Raster> decode(const std::string& bytes);
    // Filled to `width` x `height`: scaled by the larger ratio, centred, the overhang cut.
    static DemoImages::Raster filled(const DemoImages::Raster& raster, int width, int height);
    // Within `width` x `height`, aspect kept; never enlarged.
    static DemoImages::Raster fitted(const DemoImages::Raster& raster, int width, int height);
};

} // namespace devservice
