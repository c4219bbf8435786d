// A web page from its host: checked, parsed with its styles, laid out, drawn and tapped, within
// the limits a page meets before the layout library sees it.

#include "kit/ui/DrawingContext.h"
#include "kit/ui/PageDocument.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto input = fuzz::bytesOf(data, size);
    auto page = kit::ui::PageDocument::create(input, "http://pages.test/dir/page.html", kit::ui::PageLimits {});
    if (!page)
        return 0;
    auto& document = *page.value();
    // The width of a phone, or of the tablet, as the first byte picks.
    double width = size > 0 && (data[0] & 1) ? 768 : 320;
    auto laidOut = document.layout({ width, 480 });
    fuzz::require(laidOut.width >= width && laidOut.height >= 0, "a page is at least as wide as its view");
    kit::ui::DrawingContext context({ 0, 0, laidOut.width, laidOut.height });
    document.draw(context, { 0, 0, laidOut.width, laidOut.height });
    for (const auto& address : document.imageAddresses())
        fuzz::require(!address.empty(), "a picture has an address");
    double x = size > 1 ? data[1] % 320 : 10, y = size > 2 ? data[2] * 4 : 10;
    (void)document.linkAt({ x, y });
    return 0;
}
