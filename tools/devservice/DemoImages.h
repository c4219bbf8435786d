#pragma once

// Pictures for the demo data, drawn in code so that nothing binary lives in the repository:
// member avatars, splash images, emoticons and gifts, encoded with stb's image writer.

#include <cstdint>
#include <string>
#include <vector>

namespace devservice {

class DemoImages {
public:
    struct Raster {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };

    static Raster avatar(int index, bool female);
    static Raster splash(int index);
    static Raster emoticon(int pack, int index);
    // A search category's picture: a face on a round badge that fills the picture.
    static Raster keyword(int index);
    // A rose, a teddy bear, a ring, a cupcake, a gift box and a bomb, in turn, `size` pixels square.
    static Raster gift(int index, int size);

    static std::string encodeJpeg(const Raster& raster, int quality = 85);
    static std::string encodePng(const Raster& raster);
};

} // namespace devservice
