// Text from outside: the UTF-16 measured helpers and HTML to plain text.

#include "kit/foundation/Text.h"
#include "tests/fuzz/FuzzSupport.h"

namespace text = kit::text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto input = fuzz::bytesOf(data, size);
    auto length = text::utf16Length(input);
    // Adding 2 keeps the divisor above zero for empty text and lets the cut land one unit past the
    // end: abc gives 97 % 5 = 2, so head is ab.
    auto cut = size > 0 ? data[0] % (length + 2) : 0;
    auto head = text::substringTo(input, cut);
    // Invalid input is exempt, since its cut may be invalid too.
    fuzz::require(text::isValidUtf8(head) || !text::isValidUtf8(input), "a cut of valid text stays valid");
    (void)text::substring(input, cut / 2, cut);
    (void)text::utf16UnitAt(input, cut);
    (void)text::split(input, ",");
    (void)text::trim(input);
    (void)text::decodeUtf8(input);
    (void)text::htmlToPlainText(input);
    fuzz::require(text::htmlToPlainText(text::escapeHtml(input)) == input, "escaped HTML reads back as it was");
    return 0;
}
