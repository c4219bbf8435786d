#include "kit/ui/PageAttributes.h"

#include <algorithm>

namespace kit::ui {

namespace {

// Far past every bound, so that any longer run of digits reads as "too large" without overflowing.
constexpr long kSaturatedInteger = 1'000'000'000;

bool isPageBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string spanValue(std::string_view name, std::optional<long> read)
{
    bool column = name == "colspan";
    // Browsers count a column span that is not a positive number as 1, and a row span that is not
    // a number as 1: the library's default for an absent attribute.
    if (!read || *read < (column ? 1 : 0))
        return std::string(PageAttributes::IGNORED_VALUE);
    return std::to_string(std::min(*read, column ? PageAttributes::MAXIMUM_COLSPAN : PageAttributes::MAXIMUM_ROWSPAN));
}

std::string listNumberValue(std::optional<long> read)
{
    if (!read)
        return std::string(PageAttributes::IGNORED_VALUE);
    return std::to_string(std::clamp(*read, -PageAttributes::MAXIMUM_LIST_NUMBER, PageAttributes::MAXIMUM_LIST_NUMBER));
}

} // namespace

std::optional<long> PageAttributes::integerOf(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && isPageBlank(text[at]))
        ++at;
    bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return std::nullopt;
    long read = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        read = std::min(kSaturatedInteger, read * 10 + (text[at] - '0'));
    return negative ? -read : read;
}

std::optional<std::string> PageAttributes::bounded(std::string_view tag, std::string_view name, std::string_view value)
{
    if (name == "colspan" || name == "rowspan") {
        // Spans mean something on table cells only; the library would read them on any element
        // a style sheet makes a cell.
        if (tag != "td" && tag != "th")
            return std::string(IGNORED_VALUE);
        return spanValue(name, integerOf(value));
    }
    // The library reads a list's first number from whatever element holds the items.
    if (name == "start" || (name == "value" && tag == "li"))
        return listNumberValue(integerOf(value));
    return std::nullopt;
}

} // namespace kit::ui
