#pragma once

// What one web page may cost before it is laid out. A page comes from a host we do not control,
// and the layout library parses, styles and lays out in work that grows with the page's size, its
// number of boxes and words, its style rules and (recursively) its nesting; every figure here
// bounds one of them before the library sees the page.

#include <cstddef>
#include <cstdint>

namespace kit::ui {

struct PageLimits {
    // The page's bytes as they come from the network; a real page of text is a few dozen KiB.
    std::size_t pageBytes = 512u << 10;
    // Tags in the page's text, counted before it is parsed at all.
    std::size_t tags = 6000;
    // Formatting elements (b, i, a, font, ...) left open at once. The parser reopens every open one
    // in each new block, so a few hundred tags could otherwise grow a tree of millions of elements.
    std::size_t openFormatting = 12;
    // Elements and text runs of the parsed page.
    std::size_t nodes = 6000;
    // Words laid out one by one, each measured.
    std::size_t words = 30000;
    // Elements inside each other; the layout library recurses once per level.
    std::size_t depth = 64;
    // The text of the page's style sheets, and the rules in them (each matched against every element).
    std::size_t styleBytes = 128u << 10;
    std::size_t styleRules = 2000;
    // Pictures the page shows, each fetched and decoded on its own.
    std::size_t images = 24;
    std::uint64_t imageBytes = 2u << 20;
    std::uint64_t imagePixels = 4'000'000;
    // The widest and tallest layout, in points: a page wider than this is cut, not laid out wider.
    int maximumExtent = 100'000;
};

} // namespace kit::ui
