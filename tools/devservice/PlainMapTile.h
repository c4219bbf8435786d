#pragma once

// The plain map the stand-in serves under the client's map: a made-up town that covers the whole
// world the same way (a grid of streets with main roads every few blocks, parks, a river every few
// kilometres, names on the roads and parks), drawn one 256-pixel tile at a time in the z/x/y
// numbering of web maps. The town is laid out in Mercator metres, so that neighbouring tiles and
// tiles of the next zoom meet; what a zoom is too far out to show (small streets, names) is left out.

#include <string>

namespace devservice {

class PlainMapTile {
public:
    static constexpr int kSize = 256;

    // The tile as PNG bytes, `scale` pixels to each of its 256 points; nothing for numbers outside
    // the zoom's grid.
    static std::string png(int z, int x, int y, int scale = 1);
};

} // namespace devservice
