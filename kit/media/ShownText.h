#pragma once

// How much of a text a layout reads: no more than its lines can show, however long the text (a
// reply may hold a megabyte where a row shows a line). A line of `width` points shows at most one
// character for each fifth of an em (narrower ones are invisible: joiners, marks, selectors), and a
// character takes at most four code points (a base and its marks, the joined parts of an emoji), so
// a bound never leaves out what would be seen.

#include "kit/graphics/Font.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kit::media {

class ShownText {
public:
    // No screen shows more of one line: a longer one is laid out this far.
    static constexpr double MAX_LINE_WIDTH = 4096;

    // The start of the text that `lines` lines `width` wide can show; all of it when `lines` is
    // SIZE_MAX. `cut` says whether any was left out.
    static std::string_view start(std::string_view text, const kit::ui::Font& font, double width, std::size_t lines,
        bool& cut);
    // The end of the text that one line `width` wide can show: what a field scrolled to its end shows.
    static std::string_view end(std::string_view text, const kit::ui::Font& font, double width);
    // The text a one-line call lays out: without its line breaks and other controls (tabs become
    // spaces), and only as far as MAX_LINE_WIDTH can show.
    static std::string line(std::string_view text, const kit::ui::Font& font);
};

} // namespace kit::media
