#pragma once

// The attribute values of a page that the layout library turns into loops or allocations, read the
// way browsers read them and bounded before the library sees them. The library reads a span as a
// plain int and builds a table cell for every column and row it covers, and writes list markers out
// in full, so an attribute of a few bytes could make it build billions of cells or a marker
// millions of characters long, or overflow the int it counts in.

#include <optional>
#include <string>
#include <string_view>

namespace kit::ui {

class PageAttributes {
public:
    // Browsers' bounds: a column span of 1 to 1000 and a row span of 0 (to the end of its group)
    // to 65534.
    static constexpr long MAXIMUM_COLSPAN = 1000;
    static constexpr long MAXIMUM_ROWSPAN = 65534;
    // A list's first number and an item's own number stay within this (either sign): a marker is
    // then a few characters long in any style, roman numerals included, and counting on from it
    // over every item a page may hold never overflows the library's int.
    static constexpr long MAXIMUM_LIST_NUMBER = 9999;
    // A span of one cell, and a list that starts at 1: the library's reading of each when it is absent.
    static constexpr std::string_view IGNORED_VALUE = "1";

    // What becomes of the attribute `name` (lower case, as the parser gives it) of the element
    // `tag`: nullopt keeps the value as it is; a text replaces it. A value browsers ignore becomes
    // IGNORED_VALUE, what the library reads for a missing attribute, and is not taken out: the parser
    // keeps the first of an attribute repeated in a tag (and of one repeated in a second <body> or
    // <html> tag), so taking it out would hand the library the repeat, unbounded.
    static std::optional<std::string> bounded(std::string_view tag, std::string_view name, std::string_view value);

    // The integer a browser reads at the start of `text` (leading blanks, a sign, digits; what
    // follows is ignored), saturated far beyond any bound above; nothing when no digit starts it.
    static std::optional<long> integerOf(std::string_view text);
};

} // namespace kit::ui
