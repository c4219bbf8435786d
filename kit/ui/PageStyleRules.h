#pragma once

// What applying a page's style rules will cost the layout library, tallied before it parses them.
// The library tries every rule on every element, which is cheap for a rule that does not apply; a
// rule that applies costs it a few tenths of a microsecond for each property it sets, and a
// shorthand sets several (a border twelve). Each selector is filed under what its last part asks
// of an element (an id, else a class, else a tag, else nothing), as browsers file them, and, when
// the part before it must be an ancestor, under what that part asks of one too. An element counts
// the properties of every rule filed under its id, its classes, its tag or nothing, whose ancestor
// (if it names one) is among the element's: all that may apply to it. A selector this reading does
// not follow (attribute tests, functions, quotes, escapes) is filed under nothing, as one that may
// apply anywhere.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kit::ui {

class PageStyleRules {
public:
    // A style sheet's text, or a <style> element's.
    void add(std::string_view css);

    // The selectors the library tries on every element, each on its own.
    std::size_t selectors() const { return m_selectors; }

    // The page's elements, each after its ancestors and with its depth, a subtree at a time (as a
    // walk down the tree meets them): the properties the rules may set on the next one, given its
    // tag (lower case), id and class attribute.
    std::size_t enter(std::size_t depth, std::string_view tag, std::string_view id, std::string_view classes);

    // The levels that selectors with a combinator may walk, from each element entered whose last
    // part they fit to the root: the library looks for the parts before it among the elements
    // around it.
    std::size_t levelsWalked() const { return m_levelsWalked; }

private:
    // Rules filed under one key: those that may apply to any element with it, and those that also
    // need an ancestor with another key.
    struct Filed {
        std::size_t properties = 0;
        std::vector<std::pair<std::string, std::size_t>> belowKey;
        std::size_t withCombinators = 0;
    };
    struct Entered {
        std::size_t depth;
        std::vector<std::string> keys;
    };

    void addSelector(std::string_view selector, std::size_t properties);
    std::size_t propertiesFiledUnder(const std::string& key, std::size_t depth);

    std::size_t m_selectors = 0;
    std::size_t m_levelsWalked = 0;
    std::unordered_map<std::string, Filed> m_filed; // By key; the empty key is any element.
    std::vector<Entered> m_ancestors;
    std::unordered_map<std::string, std::size_t> m_ancestorKeys;
};

} // namespace kit::ui
