#include "kit/ui/HtmlPageCheck.h"

#include "kit/foundation/Text.h"
#include "kit/ui/PageAttributes.h"
#include "kit/ui/PageStyleRules.h"
#include "kit/ui/PageTables.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kit::ui {

namespace {

// One change to the page's text: `length` bytes at `offset` become `replacement`.
struct PageEdit {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string replacement;
};

// Where the walk stands: the table and row the node's cells would belong to.
struct PageWalkStep {
    const GumboNode* node;
    std::size_t depth;
    int table;
    int row;
};

struct PageTally {
    std::size_t nodes = 0;
    std::size_t textPieces = 0;
    std::size_t depth = 0;
    std::size_t styleBytes = 0;
    std::size_t styleRules = 0;
    // The elements, each after those above it.
    std::vector<PageWalkStep> elements;
    std::size_t zIndexes = 0;
    // The style sheets' rules as the library tries them.
    PageStyleRules rules;
    bool stylesMakeTables = false;
    // An attribute to bound that could not be found in the page's text: the page is refused.
    bool unboundedAttribute = false;
    PageTables tables;
    std::vector<PageEdit> edits;
};

bool isPageSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
}

// The library's ideographs, each laid out as a word of its own: U+4E00 to U+9FCC, three bytes in
// UTF-8 led by E4 to E9.
bool isIdeographAt(std::string_view text, std::size_t at)
{
    if (at + 2 >= text.size())
        return false;
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0xE4 || lead > 0xE9)
        return false;
    unsigned code = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[at + 1]) & 0x3Fu) << 6)
        | (static_cast<unsigned char>(text[at + 2]) & 0x3Fu);
    return code >= 0x4E00 && code <= 0x9FCC;
}

// The boxes the library splits a text into: a box per blank, per ideograph and per run of
// anything else.
std::size_t textPiecesIn(std::string_view text)
{
    std::size_t pieces = 0;
    bool inWord = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (isPageSpace(text[at])) {
            ++pieces;
            inWord = false;
        } else if (isIdeographAt(text, at)) {
            ++pieces;
            inWord = false;
            at += 2;
        } else {
            pieces += !inWord;
            inWord = true;
        }
    }
    return pieces;
}

std::size_t skipCssBlanks(std::string_view css, std::size_t at)
{
    while (at < css.size()) {
        if (isPageSpace(css[at])) {
            ++at;
        } else if (css.substr(at, 2) == "/*") {
            auto end = css.find("*/", at + 2);
            at = end == std::string_view::npos ? css.size() : end + 2;
        } else {
            break;
        }
    }
    return at;
}

// Whether a declaration of the style text makes something a table, a row or a cell.
bool cssMakesTables(std::string_view lowerCss)
{
    for (auto at = lowerCss.find("display"); at != std::string_view::npos; at = lowerCss.find("display", at + 1)) {
        auto value = skipCssBlanks(lowerCss, at + 7);
        if (value >= lowerCss.size() || lowerCss[value] != ':')
            continue;
        value = skipCssBlanks(lowerCss, value + 1);
        auto end = lowerCss.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", value);
        if (lowerCss.substr(value, end == std::string_view::npos ? end : end - value).find("table")
            != std::string_view::npos)
            return true;
    }
    return false;
}

// Style text, inline or in a <style> element: its bytes, its rules counted by their braces, and
// what it declares that costs the library more than its length.
void tallyStyle(PageTally& tally, std::string_view text)
{
    tally.styleBytes += text.size();
    tally.styleRules += static_cast<std::size_t>(std::count(text.begin(), text.end(), '{'));
    auto lower = kit::text::toLowerAscii(text);
    for (auto at = lower.find("z-index"); at != std::string::npos; at = lower.find("z-index", at + 1))
        ++tally.zIndexes;
    tally.stylesMakeTables = tally.stylesMakeTables || cssMakesTables(lower);
}

bool pointsInto(std::string_view html, const GumboStringPiece& piece)
{
    return piece.data >= html.data() && piece.length <= html.size()
        && piece.data + piece.length <= html.data() + html.size();
}

std::size_t skipTagBlanks(std::string_view html, std::size_t at)
{
    while (at < html.size() && isPageSpace(html[at]))
        ++at;
    return at;
}

// Where the value of the attribute named at `nameEnd` lies in the tag, read as the tokenizer reads
// it (the parser's own record of it starts after a character reference); empty when it has none.
std::pair<std::size_t, std::size_t> attributeValueSpan(std::string_view html, std::size_t nameEnd)
{
    auto equals = skipTagBlanks(html, nameEnd);
    if (equals >= html.size() || html[equals] != '=')
        return { nameEnd, nameEnd };
    auto start = skipTagBlanks(html, equals + 1);
    if (start < html.size() && (html[start] == '"' || html[start] == '\'')) {
        auto close = html.find(html[start], start + 1);
        return { start, close == std::string_view::npos ? html.size() : close + 1 };
    }
    auto end = html.find_first_of(" \t\n\r\f>", start);
    return { start, end == std::string_view::npos ? html.size() : end };
}

// A bounded attribute: its value replaced, or given to an attribute written without one. The
// attribute stays where it is, ahead of any repeat of it that the parser ignores.
void editAttribute(PageTally& tally, std::string_view html, const GumboAttribute& attribute, std::string replacement)
{
    const auto& name = attribute.original_name;
    if (!pointsInto(html, name)) {
        tally.unboundedAttribute = true;
        return;
    }
    auto nameEnd = static_cast<std::size_t>(name.data - html.data()) + name.length;
    auto [valueAt, valueEnd] = attributeValueSpan(html, nameEnd);
    auto quoted = "\"" + replacement + "\"";
    tally.edits.push_back({ valueAt, valueEnd - valueAt, valueAt == nameEnd ? "=" + quoted : quoted });
}

// The element's bounded attributes, and the spans it is counted with as a table cell.
std::pair<long, long> boundAttributes(PageTally& tally, std::string_view html, const GumboElement& element)
{
    std::string_view tag = gumbo_normalized_tagname(element.tag); // Empty for a tag it does not know.
    long colspan = 1, rowspan = 1;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
        std::string_view name = attribute.name, value = attribute.value;
        auto replacement = PageAttributes::bounded(tag, name, value);
        if (replacement && *replacement != value)
            editAttribute(tally, html, attribute, *replacement);
        auto read = PageAttributes::integerOf(replacement ? std::string_view(*replacement) : value);
        if (name == "colspan")
            colspan = read.value_or(1);
        else if (name == "rowspan")
            rowspan = read.value_or(1);
    }
    return { colspan, rowspan };
}

const GumboVector* childrenOf(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    return nullptr;
}

std::size_t childCountOf(const GumboNode* node)
{
    const auto* children = childrenOf(node);
    return children ? children->length : 0;
}

const GumboNode* childAt(const GumboVector& children, unsigned index)
{
    return static_cast<const GumboNode*>(children.data[index]);
}

// The grid a style sheet could make of `node`: its children and grandchildren as rows, and the
// most children any of those has as the columns of one row.
void tallyPossibleTable(PageTally& tally, const GumboNode* node)
{
    const auto& children = *childrenOf(node);
    std::size_t rows = children.length, columns = children.length;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = childAt(children, i);
        rows += childCountOf(child);
        columns = std::max(columns, childCountOf(child));
        if (const auto* grandchildren = childrenOf(child)) {
            for (unsigned j = 0; j < grandchildren->length; ++j)
                columns = std::max(columns, childCountOf(childAt(*grandchildren, j)));
        }
    }
    tally.tables.addPossibleTable(rows, columns);
}

// The table and row the element's descendants belong to.
std::pair<int, int> tallyElement(PageTally& tally, std::string_view html, const GumboElement& element, int table,
    int row)
{
    if (const auto* style = gumbo_get_attribute(&element.attributes, "style"))
        tallyStyle(tally, style->value);
    if (element.tag == GUMBO_TAG_STYLE) {
        for (unsigned i = 0; i < element.children.length; ++i) {
            const auto* child = childAt(element.children, i);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) {
                tallyStyle(tally, child->v.text.text);
                tally.rules.add(child->v.text.text);
            }
        }
    }
    auto [colspan, rowspan] = boundAttributes(tally, html, element);
    if (element.tag == GUMBO_TAG_TABLE)
        return { tally.tables.openTable(), PageTables::NONE };
    if (element.tag == GUMBO_TAG_TR)
        return { table, tally.tables.openRow(table) };
    if (element.tag == GUMBO_TAG_TD || element.tag == GUMBO_TAG_TH)
        tally.tables.addCell(table, row, colspan, rowspan);
    return { table, row };
}

bool isChildElement(const GumboNode* node, std::initializer_list<GumboTag> tags)
{
    return node->type == GUMBO_NODE_ELEMENT && std::find(tags.begin(), tags.end(), node->v.element.tag) != tags.end();
}

// The table and row the children of an element belong to, once its stray table parts have theirs.
// Outside a table the parser keeps rows and cells only in foreign content (<svg><td>), and the
// library wraps them in a table and a row of its own. A run of such siblings shares one: the stray
// parts among one element's children are all counted in one table, their cells in one row.
std::pair<int, int> tallyStrayTableParts(PageTally& tally, const GumboVector& children, int table, int row)
{
    bool cells = false, rows = false;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = childAt(children, i);
        cells = cells || isChildElement(child, { GUMBO_TAG_TD, GUMBO_TAG_TH });
        rows = rows || isChildElement(child, { GUMBO_TAG_TR, GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT });
    }
    if (table == PageTables::NONE && (cells || rows))
        table = tally.tables.openTable();
    if (row == PageTables::NONE && cells)
        row = tally.tables.openRow(table);
    return { table, row };
}

// The element's tag as the library names it: as the parser knows it, or as the page wrote it.
std::string tagNameOf(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    std::string_view tag(element.original_tag.data, element.original_tag.length);
    auto start = std::min(tag.find_first_not_of("</"), tag.size());
    return kit::text::toLowerAscii(tag.substr(start, tag.find_first_of(" \n\t\r\f/>", start) - start));
}

// Walks the tree with a stack of its own: the tree is what may be too deep.
PageTally tallyTree(std::string_view html, const GumboNode* root)
{
    PageTally tally;
    std::vector<PageWalkStep> pending { { root, 1, PageTables::NONE, PageTables::NONE } };
    while (!pending.empty()) {
        auto step = pending.back();
        pending.pop_back();
        const auto* node = step.node;
        ++tally.nodes;
        tally.depth = std::max(tally.depth, step.depth);
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            tally.textPieces += textPiecesIn(node->v.text.text);
            continue;
        }
        const auto* children = childrenOf(node);
        if (!children)
            continue;
        auto [table, row] = std::pair { step.table, step.row };
        if (node->type != GUMBO_NODE_DOCUMENT) {
            std::tie(table, row) = tallyElement(tally, html, node->v.element, table, row);
            tally.elements.push_back(step);
        }
        std::tie(table, row) = tallyStrayTableParts(tally, *children, table, row);
        for (unsigned i = 0; i < children->length; ++i)
            pending.push_back({ childAt(*children, i), step.depth + 1, table, row });
    }
    if (tally.stylesMakeTables) {
        for (const auto& element : tally.elements)
            tallyPossibleTable(tally, element.node);
    }
    return tally;
}

Status refusePage(const std::string& what)
{
    return Error { HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX, "the page has too many " + what };
}

bool isTagNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string tagNameAt(std::string_view html, std::size_t at)
{
    std::string name;
    for (; at < html.size() && name.size() < 8 && (isTagNameStart(html[at]) || (html[at] >= '0' && html[at] <= '9'));
         ++at)
        name += static_cast<char>(html[at] | 0x20);
    return name;
}

constexpr std::string_view kFormattingTags[] = { "a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small",
    "strike", "strong", "tt", "u" };

// Counted on the text alone, before the parser builds anything: the tags, and the formatting
// elements open at once (a close of a name closes one of its opens, as the parser does at best).
Status scanTags(std::string_view html, const PageLimits& limits)
{
    std::size_t tags = 0, open = 0;
    std::array<std::size_t, std::size(kFormattingTags)> opened {};
    for (auto at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        bool closing = at + 1 < html.size() && html[at + 1] == '/';
        auto nameAt = at + 1 + closing;
        if (nameAt >= html.size() || !isTagNameStart(html[nameAt]))
            continue;
        if (++tags > limits.tags)
            return refusePage("tags");
        auto name = tagNameAt(html, nameAt);
        auto found = std::find(std::begin(kFormattingTags), std::end(kFormattingTags), name);
        if (found == std::end(kFormattingTags))
            continue;
        auto& count = opened[static_cast<std::size_t>(found - std::begin(kFormattingTags))];
        if (closing && count > 0) {
            --count;
            --open;
        } else if (!closing) {
            ++count;
            if (++open > limits.openFormatting)
                return refusePage("open formatting elements");
        }
    }
    return ok();
}

// The selectors tried on the elements: each on each element.
std::size_t styleTriesOf(const PageTally& tally)
{
    return tally.rules.selectors() * tally.elements.size();
}

// The style rules on the elements: each selector tried on each element, and one with a combinator
// walking up to the root from each element its last part fits (weighed as a try for every
// PageLimits::kLevelsPerStyleMatch levels); and the properties the rules may set on them. Each
// element is looked up under its keys only once the tries alone are within bounds.
Status measureStyleRules(PageTally& tally, const PageLimits& limits)
{
    std::size_t properties = 0;
    for (const auto& step : tally.elements) {
        const auto& element = step.node->v.element;
        const auto* id = gumbo_get_attribute(&element.attributes, "id");
        const auto* classes = gumbo_get_attribute(&element.attributes, "class");
        properties +=
            tally.rules.enter(step.depth, tagNameOf(element), id ? id->value : "", classes ? classes->value : "");
    }
    if (styleTriesOf(tally) + tally.rules.levelsWalked() / PageLimits::kLevelsPerStyleMatch > limits.styleMatches
        || properties > limits.styleProperties)
        return refusePage("style rules");
    return ok();
}

Status measure(const PageTally& tally, const PageLimits& limits)
{
    if (tally.depth > limits.depth)
        return refusePage("levels");
    if (tally.nodes > limits.nodes)
        return refusePage("elements");
    if (tally.textPieces > limits.textPieces)
        return refusePage("words and blanks");
    if (tally.styleBytes > limits.styleBytes || tally.styleRules > limits.styleRules
        || styleTriesOf(tally) > limits.styleMatches)
        return refusePage("style rules");
    if (tally.zIndexes > limits.zIndexes)
        return refusePage("z-indexes");
    if (tally.tables.cells() > limits.tableCells)
        return refusePage("table cells");
    if (tally.unboundedAttribute)
        return refusePage("attributes out of bounds");
    return ok();
}

// The edits in the order of the text; an edit that overlaps an earlier one (the parser may give
// two elements the same attribute of one tag) is made once.
std::string edited(std::string_view html, std::vector<PageEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    std::string page;
    page.reserve(html.size());
    std::size_t copied = 0;
    for (const auto& edit : edits) {
        if (edit.offset < copied)
            continue;
        page.append(html.substr(copied, edit.offset - copied));
        page += edit.replacement;
        copied = edit.offset + edit.length;
    }
    page.append(html.substr(copied));
    return page;
}

} // namespace

Result<std::string> HtmlPageCheck::check(std::string_view html, const PageLimits& limits)
{
    if (html.size() > limits.pageBytes)
        return refusePage("bytes").error();
    if (auto scanned = scanTags(html, limits); !scanned)
        return scanned.error();
    auto options = kGumboDefaultOptions;
    options.max_errors = 0; // Only the tree matters here.
    auto deleter = [&options](GumboOutput* output) { gumbo_destroy_output(&options, output); };
    std::unique_ptr<GumboOutput, decltype(deleter)> output(gumbo_parse_with_options(&options, html.data(), html.size()),
        deleter);
    auto tally = tallyTree(html, output->document);
    if (auto measured = measure(tally, limits); !measured)
        return measured.error();
    if (auto styled = measureStyleRules(tally, limits); !styled)
        return styled.error();
    return edited(html, std::move(tally.edits));
}

} // namespace kit::ui
