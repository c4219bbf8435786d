#include "kit/ui/HtmlPageCheck.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kit::ui {

namespace {

struct PageTally {
    std::size_t nodes = 0;
    std::size_t words = 0;
    std::size_t depth = 0;
    std::size_t styleBytes = 0;
    std::size_t styleRules = 0;
    std::size_t images = 0;
};

std::size_t pageWordsIn(std::string_view text)
{
    std::size_t words = 0;
    bool inWord = false;
    for (char c : text) {
        bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
        words += !space && !inWord;
        inWord = !space;
    }
    return words;
}

// Style text, inline or in a <style> element: its bytes, and its rules counted by their braces.
void tallyStyle(PageTally& tally, std::string_view text)
{
    tally.styleBytes += text.size();
    tally.styleRules += static_cast<std::size_t>(std::count(text.begin(), text.end(), '{'));
}

void tallyElement(PageTally& tally, const GumboElement& element)
{
    if (element.tag == GUMBO_TAG_IMG)
        ++tally.images;
    if (const auto* style = gumbo_get_attribute(&element.attributes, "style"))
        tally.styleBytes += std::string_view(style->value).size();
    if (element.tag != GUMBO_TAG_STYLE)
        return;
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
            tallyStyle(tally, child->v.text.text);
    }
}

// Walks the tree with a stack of its own: the tree is what may be too deep.
PageTally tallyTree(const GumboNode* root)
{
    PageTally tally;
    std::vector<std::pair<const GumboNode*, std::size_t>> pending { { root, 1 } };
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        ++tally.nodes;
        tally.depth = std::max(tally.depth, depth);
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            tally.words += pageWordsIn(node->v.text.text);
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        if (node->type != GUMBO_NODE_DOCUMENT)
            tallyElement(tally, node->v.element);
        for (unsigned i = 0; i < children.length; ++i)
            pending.emplace_back(static_cast<const GumboNode*>(children.data[i]), depth + 1);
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

} // namespace

Status HtmlPageCheck::check(std::string_view html, const PageLimits& limits)
{
    if (html.size() > limits.pageBytes)
        return refusePage("bytes");
    if (auto scanned = scanTags(html, limits); !scanned)
        return scanned;
    auto options = kGumboDefaultOptions;
    options.max_errors = 0; // Only the tree matters here.
    auto deleter = [&options](GumboOutput* output) { gumbo_destroy_output(&options, output); };
    std::unique_ptr<GumboOutput, decltype(deleter)> output(gumbo_parse_with_options(&options, html.data(), html.size()),
        deleter);
    auto tally = tallyTree(output->document);
    if (tally.depth > limits.depth)
        return refusePage("levels");
    if (tally.nodes > limits.nodes)
        return refusePage("elements");
    if (tally.words > limits.words)
        return refusePage("words");
    if (tally.styleBytes > limits.styleBytes || tally.styleRules > limits.styleRules)
        return refusePage("style rules");
    return ok();
}

} // namespace kit::ui
