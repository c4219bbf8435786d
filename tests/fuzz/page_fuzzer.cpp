// A web page from its host: checked, parsed with its styles, laid out, drawn and tapped, within
// the limits a page meets before the layout library sees it. Every picture the page asks for
// arrives (one small picture with see-through pixels, or an opaque one wider than the screen, as
// the first byte picks), kept as the web view keeps it, and the page is laid out and drawn again
// around it.

#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/KeptImage.h"
#include "kit/ui/PageDocument.h"
#include "kit/ui/PagePictures.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>
#include <vector>

namespace {

std::string pagePictureBytes(int width, int height, std::uint8_t alpha)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 90);
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = alpha;
    return kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(width, height, 1, rgba));
}

const std::string& pagePicture(bool wide)
{
    static const std::string small = pagePictureBytes(7, 5, 128), large = pagePictureBytes(900, 3, 255);
    return wide ? large : small;
}

void drawWhole(kit::ui::PageDocument& document, kit::ui::Size laidOut)
{
    kit::ui::DrawingContext context({ 0, 0, laidOut.width, laidOut.height });
    document.draw(context, { 0, 0, laidOut.width, laidOut.height });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto input = fuzz::bytesOf(data, size);
    kit::ui::PageLimits limits;
    auto page = kit::ui::PageDocument::create(input, "http://pages.test/dir/page.html", limits);
    if (!page)
        return 0;
    auto& document = *page.value();
    // The width of a phone, or of the tablet, as the first byte picks.
    double width = size > 0 && (data[0] & 1) ? 768 : 320;
    auto laidOut = document.layout({ width, 480 });
    fuzz::require(laidOut.width >= width && laidOut.height >= 0, "a page is at least as wide as its view");
    drawWhole(document, laidOut);
    kit::ui::KeptImage::ScreenPixels screen { { width, 480 }, 2 };
    auto drawn = document.drawnPictureSizes();
    for (const auto& address : document.imageAddresses()) {
        fuzz::require(!address.empty(), "a picture has an address");
        auto picture = kit::ui::PagePictures::prepared(pagePicture(size > 0 && (data[0] & 2)), limits,
            document.imageAddresses().size(), drawn[address], screen);
        fuzz::require(picture && picture->isDrawnForm(), "a page keeps its pictures premultiplied");
        document.setImage(address, std::move(picture));
    }
    laidOut = document.layout({ width, 480 });
    for (const auto& [address, box] : document.drawnPictureSizes()) {
        if (auto kept = document.image(address))
            document.setImage(address, kit::ui::PagePictures::refitted(kept, box, screen));
    }
    drawWhole(document, laidOut);
    double x = size > 1 ? data[1] % 320 : 10, y = size > 2 ? data[2] * 4 : 10;
    (void)document.linkAt({ x, y });
    return 0;
}
