#pragma once

// What one web page may cost before it is laid out. A page comes from a host we do not control,
// and the layout library parses, styles and lays out in work that grows with the page's size, its
// number of boxes and words, its style rules and (recursively) its nesting; every figure here
// bounds one of them before the library sees the page.
//
// The page is parsed and styled in one task of the main thread and laid out in the next, so the
// figures that cost time are set to keep each under about 80 ms on a desktop core even when a page
// takes all of them at once (bench/hostile_pages_bench.cpp), the page being the first a process
// reads (its memory still to be touched): about 10 us an element with its text run, 1 to 2 us a
// word or blank (the library makes an element of each), 10 us a different word measured, 0.5 us a
// property a rule sets on an element it applies to (a rule tried where it does not apply costs a
// tenth of that or less), 0.25 us a box laid out. A long page of prose and tables at the element
// and word budgets takes about 60 ms of it; a real page of a few dozen KiB, and the service's own
// pages, stay well within them.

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
    // Elements and text runs of the parsed page: each element costs the library its default styles.
    std::size_t nodes = 3000;
    // Boxes the layout library makes of the page's text, each laid out (and a word measured) on its
    // own: a word, a Chinese character, and every blank (a run of blanks is a box per blank).
    std::size_t textPieces = 20000;
    // Different texts (words, blanks, ideographs) measured in each font, each once: the text engine
    // lays out each on its own while the page is parsed. Counted as they are measured. A long page
    // of prose uses a few hundred.
    std::size_t measuredTexts = 1000;
    // Elements inside each other; the layout library recurses once per level.
    std::size_t depth = 64;
    // The text of the page's style sheets, and the rules in them (each matched against every element).
    std::size_t styleBytes = 128u << 10;
    std::size_t styleRules = 2000;
    // The selectors tried on the elements: every selector on every element, and one with a combinator
    // once more for every kLevelsPerStyleMatch levels above each element its last part fits, as far
    // as it may walk (PageStyleRules).
    std::size_t styleMatches = 100'000;
    static constexpr std::size_t kLevelsPerStyleMatch = 8;
    // The properties the rules set on the elements they may apply to (PageStyleRules): the library
    // keeps each for each element, a shorthand as each of its parts. A site-wide style sheet of a few
    // hundred rules sets one or two dozen on each of a few hundred elements.
    std::size_t styleProperties = 10'000;
    // The library draws the page once for every z-index it holds, each time walking every element:
    // the z-index declarations in its styles bound how many there can be.
    std::size_t zIndexes = 16;
    // The cells the library allocates for the page's tables (PageTables): a full grid each.
    std::size_t tableCells = 20000;
    // Tables inside tables, as the library builds them (style sheets and anonymous boxes too). It
    // lays out each table's cells more than once to size its columns, and so every nested table
    // again for each pass of the one around it: the work grows by a factor with every level.
    std::size_t tableNesting = 8;
    // Boxes laid out, each counted once for every pass the tables around it take (three a table),
    // counted on the library's tree before it lays it out: words inside four tables inside each
    // other would otherwise cost eighty times what the same words cost on their own.
    std::size_t laidOutBoxes = 200'000;
    // Pictures the page shows, each fetched and decoded on its own.
    std::size_t images = 24;
    std::uint64_t imageBytes = 2u << 20;
    std::uint64_t imagePixels = 4'000'000;
    // The pixels all of a page's pictures keep together once decoded (32 MiB premultiplied): each
    // keeps at most its share, scaled down from there, whatever the page draws it at.
    std::uint64_t pagePixels = 8'000'000;
    // The widest and tallest layout, in points: a page wider than this is cut, not laid out wider.
    int maximumExtent = 100'000;
};

} // namespace kit::ui
