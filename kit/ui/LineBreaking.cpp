#include "kit/ui/LineBreaking.h"

#include <algorithm>
#include <iterator>

namespace kit::ui::linebreak {

namespace {

struct Span {
    char32_t first;
    char32_t last;
};

// Characters that break like ideographs: each may start or end a line.
constexpr Span IDEOGRAPHIC[] = {
    { 0x2E80, 0x2FFF },   // CJK radicals, Kangxi radicals, description characters
    { 0x3003, 0x3007 },   // Ditto mark ... ideographic zero
    { 0x3012, 0x3013 },
    { 0x3020, 0x303F },   // Postal mark, Hangzhou numerals, ...
    { 0x3040, 0x30FF },   // Hiragana, katakana
    { 0x3100, 0x31FF },   // Bopomofo, Hangul compatibility jamo, kanbun, katakana extensions
    { 0x3200, 0x4DBF },   // Enclosed CJK, compatibility, extension A
    { 0x4E00, 0x9FFF },   // CJK unified ideographs
    { 0xA000, 0xA4CF },   // Yi
    { 0xAC00, 0xD7AF },   // Hangul syllables
    { 0xF900, 0xFAFF },   // CJK compatibility ideographs
    { 0xFE30, 0xFE4F },   // CJK compatibility forms
    { 0xFF01, 0xFF60 },   // Full-width forms
    { 0xFFE0, 0xFFE6 },
    { 0x1F300, 0x1FAFF }, // Pictographs and emoji
    { 0x20000, 0x3FFFD }, // Supplementary ideographs
};

// Never at the start of a line.
constexpr char32_t CLOSING[] = { U'!', U'%', U')', U',', U'.', U':', U';', U'?', U']', U'}', U'\u00BB', U'\u2019',
    U'\u201D', U'\u2026', U'\u3001', U'\u3002', U'\u3009', U'\u300B', U'\u300D', U'\u300F', U'\u3011', U'\u3015',
    U'\u3017', U'\u3019', U'\u301B', U'\u30FC', U'\uFF01', U'\uFF09', U'\uFF0C', U'\uFF0E', U'\uFF1A', U'\uFF1B',
    U'\uFF1F', U'\uFF3D', U'\uFF5D', U'\uFF60', U'\uFF63' };

// Never at the end of a line.
constexpr char32_t OPENING[] = { U'(', U'[', U'{', U'\u00AB', U'\u2018', U'\u201C', U'\u3008', U'\u300A', U'\u300C',
    U'\u300E', U'\u3010', U'\u3014', U'\u3016', U'\u3018', U'\u301A', U'\uFF08', U'\uFF3B', U'\uFF5B', U'\uFF5F',
    U'\uFF62' };

template<size_t N>
bool isAmong(const char32_t (&list)[N], char32_t c)
{
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

bool isIdeographic(char32_t c)
{
    return std::any_of(std::begin(IDEOGRAPHIC), std::end(IDEOGRAPHIC),
        [c](const Span& span) { return c >= span.first && c <= span.last; });
}

} // namespace

static_assert(IDEOGRAPHIC[0].first == FIRST_WIDE);

bool canBreakBetweenWide(char32_t before, char32_t after)
{
    if (isAmong(CLOSING, after) || isAmong(OPENING, before))
        return false;
    return isIdeographic(before) || isIdeographic(after);
}

} // namespace kit::ui::linebreak
