/*
 * Gathers a status and header fields from single lines, telling the lines apart by their shape.
 * Each status line starts the head afresh, fields add to it, and a blank line ends it only if the
 * status is final. The state lasts between calls until reset or the next status line.
 */
#include "kit/net/ResponseHead.h"

#include <string>
#include <utility>

namespace kit {

namespace {

// Room for the fields of a usual reply head, so that they are not moved as they come.
constexpr std::size_t kUsualHeaderFields = 12;

bool isHeadBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isStatusDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view withoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || isHeadBlank(line.back())))
        line.remove_suffix(1);
    return line;
}

} // namespace

int ResponseHead::statusOfLine(std::string_view line)
{
    if (!line.starts_with("HTTP/"))
        return 0;
    auto blank = line.find(' ');
    if (blank == std::string_view::npos)
        return 0;
    auto code = line.substr(blank + 1);
    // A fourth character must be blank: "HTTP/2 200" passes, while "2000" and "20" give 0, as does
    // "099" below.
    if (code.size() < 3 || !isStatusDigit(code[0]) || !isStatusDigit(code[1]) || !isStatusDigit(code[2])
        || (code.size() > 3 && !isHeadBlank(code[3])))
        return 0;
    int status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    return status >= 100 ? status : 0;
}

bool ResponseHead::readLine(std::string_view line)
{
    line = withoutLineEnd(line);
    if (int status = statusOfLine(line)) {
        m_status = status;
        m_headers = {};
        m_headers.reserve(kUsualHeaderFields);
        return false;
    }
    // The blank line after a 103 answers false, and reading goes on to the 200 that follows.
    if (line.empty())
        return m_status >= 200;
    // Only the first colon splits: "Host: a:80" gives "Host" and "a:80".
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    auto value = line.substr(colon + 1);
    while (!value.empty() && isHeadBlank(value.front()))
        value.remove_prefix(1);
    m_headers.add(std::string(line.substr(0, colon)), std::string(value));
    return false;
}

HttpHeaders ResponseHead::takeHeaders()
{
    // Leaves an empty set behind; the status stays.
    return std::exchange(m_headers, {});
}

void ResponseHead::reset()
{
    m_status = 0;
    m_headers = {};
}

} // namespace kit
