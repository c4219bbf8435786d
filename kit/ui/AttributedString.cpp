/*
 * Builds a text and its spans side by side. Each append measures the new text, extends the last
 * span or adds one that starts at the current length, then grows the text and the length, so the
 * spans cover the text in order and without gaps. The lookup by index relies on that.
 */
#include "kit/ui/AttributedString.h"

#include "kit/foundation/Text.h"

#include <algorithm>

namespace kit::ui {

namespace {

// Neighbouring spans mostly differ in their run delegate or size: those are compared before the
// font's name.
bool sameStyle(const TextStyle& a, const TextStyle& b)
{
    return a.runDelegate == b.runDelegate && a.font.pointSize == b.font.pointSize && a == b;
}

} // namespace

AttributedString::AttributedString(std::string_view text, const TextStyle& style)
{
    append(text, style);
}

void AttributedString::append(std::string_view text, const TextStyle& style)
{
    // An empty text adds no span, so a span is never empty.
    if (text.empty())
        return;
    auto length = kit::text::utf16Length(text);
    if (!m_runs.empty() && sameStyle(m_runs.back().style, style))
        m_runs.back().range.length += length;
    else
        m_runs.push_back(Run { Range { m_length, length }, style });
    m_text.append(text);
    m_length += length;
}

void AttributedString::append(const AttributedString& other)
{
    for (const auto& run : other.m_runs)
        append(kit::text::substring(other.m_text, run.range.location, run.range.length), run.style);
}

void AttributedString::reserve(std::size_t bytes, std::size_t spans)
{
    m_text.reserve(bytes);
    m_runs.reserve(spans);
}

const TextStyle* AttributedString::styleAt(std::size_t index) const
{
    // Finds the first span that ends after the index. With spans 0 to 2 and 2 to 5, index 2 passes
    // the first, whose end is 2, and lands in the second; index 5 finds none.
    auto run = std::upper_bound(m_runs.begin(), m_runs.end(), index,
        [](std::size_t at, const Run& r) { return at < r.range.location + r.range.length; });
    return run == m_runs.end() ? nullptr : &run->style;
}

} // namespace kit::ui
