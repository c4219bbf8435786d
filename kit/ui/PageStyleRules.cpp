/*
 * Estimates what a page's style sheets will cost to apply, without matching them in full. add
 * files each selector under one key taken from its last part, together with the number of
 * properties its block sets. enter then takes the elements in document order, looks up the keys
 * each one answers to and returns the properties that may be set on it; the keys of the open
 * ancestors decide whether a rule that names an ancestor counts. Sheets have to be added before
 * the elements they should count for, since enter reads what is filed by then.
 */
#include "kit/ui/PageStyleRules.h"

#include "kit/foundation/Text.h"

#include <algorithm>

namespace kit::ui {

namespace {

constexpr std::string_view kStyleBlanks = " \n\t\r\f";

std::string_view trimmedStyleText(std::string_view text)
{
    auto start = text.find_first_not_of(kStyleBlanks);
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(kStyleBlanks) - start + 1);
}

// The style text without its comments, each a blank: a comment may stand between any two parts.
std::string withoutStyleComments(std::string_view css)
{
    std::string text;
    text.reserve(css.size());
    for (std::size_t at = 0; at < css.size();) {
        if (css.substr(at, 2) != "/*") {
            text += css[at++];
            continue;
        }
        auto end = css.find("*/", at + 2);
        // A comment that is not closed swallows the rest of the text.
        at = end == std::string_view::npos ? css.size() : end + 2;
        text += ' ';
    }
    return text;
}

// The properties the library keeps for one it is given: a shorthand is kept as each of its parts.
std::size_t longhandsOf(std::string_view property)
{
    struct Shorthand {
        std::string_view name;
        std::size_t longhands;
    };
    static constexpr Shorthand kShorthands[] = { { "border", 12 }, { "border-radius", 10 }, { "background", 9 },
        { "font", 6 }, { "list-style", 4 }, { "margin", 4 }, { "padding", 4 }, { "border-width", 4 },
        { "border-style", 4 }, { "border-color", 4 }, { "border-top", 3 }, { "border-right", 3 },
        { "border-bottom", 3 }, { "border-left", 3 }, { "border-spacing", 2 }, { "border-top-left-radius", 2 },
        { "border-top-right-radius", 2 }, { "border-bottom-left-radius", 2 }, { "border-bottom-right-radius", 2 } };
    auto name = kit::text::toLowerAscii(trimmedStyleText(property));
    for (const auto& shorthand : kShorthands) {
        if (shorthand.name == name)
            return shorthand.longhands;
    }
    return 1;
}

// The properties a declaration block sets; at least one, as applying even an empty rule costs.
std::size_t propertiesIn(std::string_view block)
{
    // "margin:0; color:red;" gives 4 + 1 = 5; a piece without a colon adds nothing.
    std::size_t properties = 0;
    for (std::size_t start = 0; start < block.size();) {
        auto end = std::min(block.find(';', start), block.size());
        auto declaration = block.substr(start, end - start);
        if (auto colon = declaration.find(':'); colon != std::string_view::npos)
            properties += longhandsOf(declaration.substr(0, colon));
        start = end + 1;
    }
    return std::max<std::size_t>(properties, 1);
}

constexpr std::string_view kStyleCombinators = " \n\t\r\f>+~";

// The key a compound selector files a rule under: "#id", ".class" or the tag; empty for any element.
std::string styleKeyOf(std::string_view compound)
{
    // Pseudo-classes are cut off, so a:hover counts for every a. An id wins over a class and a
    // class over the tag: div.note#top is filed under #top, li.new.big under .new. One key is
    // enough, because an element the whole compound matches has each of its names, and it keeps
    // the rule from being counted twice for that element.
    compound = compound.substr(0, compound.find(':'));
    auto nameAfter = [&](std::size_t at) {
        auto name = compound.substr(at + 1);
        name = name.substr(0, name.find_first_of(".#"));
        return name.empty() ? std::string() : compound[at] + kit::text::toLowerAscii(name);
    };
    if (auto hash = compound.find('#'); hash != std::string_view::npos)
        return nameAfter(hash);
    if (auto dot = compound.find('.'); dot != std::string_view::npos)
        return nameAfter(dot);
    return compound == "*" ? std::string() : kit::text::toLowerAscii(compound);
}

} // namespace

void PageStyleRules::add(std::string_view css)
{
    auto text = withoutStyleComments(css);
    std::string_view sheet = text;
    std::size_t start = 0;
    // Stops at every brace, so rules nested in an at-rule are read as well: in "@media print { p {
    // margin:0 } }" the outer brace files the text before it as a selector with the minimum of one
    // property, and the inner one files p with 4.
    for (auto brace = sheet.find_first_of("{}"); brace != std::string_view::npos;
         brace = sheet.find_first_of("{}", brace + 1)) {
        if (sheet[brace] == '{') {
            auto blockEnd = std::min(sheet.find_first_of("{}", brace + 1), sheet.size());
            auto properties = propertiesIn(sheet.substr(brace + 1, blockEnd - brace - 1));
            auto selectors = sheet.substr(start, brace - start);
            // With <= an empty selector list still files one entry, and so does the empty piece
            // after a trailing comma.
            for (std::size_t from = 0; from <= selectors.size();) {
                auto comma = std::min(selectors.find(',', from), selectors.size());
                addSelector(selectors.substr(from, comma - from), properties);
                from = comma + 1;
            }
        }
        start = brace + 1;
    }
}

void PageStyleRules::addSelector(std::string_view selector, std::size_t properties)
{
    selector = trimmedStyleText(selector);
    ++m_selectors;
    bool walks = selector.find_first_of(kStyleCombinators) != std::string_view::npos;
    // What this reading does not follow may apply to any element.
    if (selector.find_first_of("[]()\"'\\@|/;!{}") != std::string_view::npos) {
        // enter looks up the empty key for every element, whatever its names.
        m_filed[""].properties += properties;
        m_filed[""].withCombinators += walks;
        return;
    }
    auto lastStart = selector.find_last_of(kStyleCombinators);
    if (lastStart == std::string_view::npos) {
        m_filed[styleKeyOf(selector)].properties += properties;
        return;
    }
    // For "ul li > a" the key is a and above becomes li; ul is not looked at, so the properties
    // count for an a inside any li.
    auto& filed = m_filed[styleKeyOf(selector.substr(lastStart + 1))];
    ++filed.withCombinators;
    // The part before the last: an ancestor's, unless a sibling's (+ or ~) or nothing's.
    auto beforeEnd = selector.find_last_not_of(kStyleCombinators, lastStart);
    auto combinator = selector.substr(beforeEnd + 1, lastStart - beforeEnd);
    std::string above;
    if (beforeEnd != std::string_view::npos && combinator.find_first_of("+~") == std::string_view::npos) {
        auto beforeStart = selector.find_last_of(kStyleCombinators, beforeEnd);
        beforeStart = beforeStart == std::string_view::npos ? 0 : beforeStart + 1;
        above = styleKeyOf(selector.substr(beforeStart, beforeEnd + 1 - beforeStart));
    }
    // Without a key above, as in "h1 + p" or "* p", the properties count for each p wherever it
    // stands.
    if (above.empty())
        filed.properties += properties;
    else
        filed.belowKey.emplace_back(std::move(above), properties);
}

std::size_t PageStyleRules::propertiesFiledUnder(const std::string& key, std::size_t depth)
{
    auto found = m_filed.find(key);
    if (found == m_filed.end())
        return 0;
    // Each rule with a combinator is charged the full depth, as far as it could climb: 3 such
    // rules at depth 10 add 30, whether or not the ancestor test below succeeds.
    m_levelsWalked += found->second.withCombinators * depth;
    auto properties = found->second.properties;
    for (const auto& [above, more] : found->second.belowKey)
        properties += m_ancestorKeys.contains(above) ? more : 0;
    return properties;
}

std::size_t PageStyleRules::enter(std::size_t depth, std::string_view tag, std::string_view id,
    std::string_view classes)
{
    // Entering an element at depth 3 closes what is open at depth 3 or deeper, which leaves just
    // its ancestors.
    while (!m_ancestors.empty() && m_ancestors.back().depth >= depth) {
        for (const auto& key : m_ancestors.back().keys) {
            // Open ancestors can share a key, so leaving an inner div must not hide the outer one.
            // A key at zero is erased because propertiesFiledUnder tests for its presence, not its
            // count.
            if (--m_ancestorKeys[key] == 0)
                m_ancestorKeys.erase(key);
        }
        m_ancestors.pop_back();
    }
    Entered element { depth, {} };
    // The keys need the same prefixes and lower case as styleKeyOf gives, or the lookups would
    // miss.
    if (!tag.empty())
        element.keys.push_back(kit::text::toLowerAscii(tag));
    if (!id.empty())
        element.keys.push_back("#" + kit::text::toLowerAscii(id));
    for (auto start = classes.find_first_not_of(kStyleBlanks); start != std::string_view::npos;
         start = classes.find_first_not_of(kStyleBlanks, start)) {
        auto end = std::min(classes.find_first_of(kStyleBlanks, start), classes.size());
        element.keys.push_back("." + kit::text::toLowerAscii(classes.substr(start, end - start)));
        start = end;
    }
    // A class written twice is looked up once, as each rule is filed once.
    std::sort(element.keys.begin(), element.keys.end());
    element.keys.erase(std::unique(element.keys.begin(), element.keys.end()), element.keys.end());
    std::size_t properties = propertiesFiledUnder("", depth);
    for (const auto& key : element.keys)
        properties += propertiesFiledUnder(key, depth);
    // Done after the lookups, so that an element is not its own ancestor: a lone div gets nothing
    // from "div div".
    for (const auto& key : element.keys)
        ++m_ancestorKeys[key];
    m_ancestors.push_back(std::move(element));
    return properties;
}

} // namespace kit::ui
