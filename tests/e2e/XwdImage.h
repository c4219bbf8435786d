#pragma once

// Reads the dump of an X window that xwd writes (the X server's own pixels of the window) into an
// RGBA image, for comparison with the program's pictures. Only the true-colour formats of today's
// servers (24 or 32 bits a pixel, either byte order) are read; anything else, or a dump shorter than
// its header says, reads as nothing.

#include <memory>
#include <string_view>

namespace kit::ui {
class Image;
}

namespace e2e {

class XwdImage {
public:
    static constexpr int maximumSide = 8192;

    static std::shared_ptr<kit::ui::Image> read(std::string_view dump);
};

} // namespace e2e
