/*
 * Holds received bytes in one string and hands them out from the front as reads complete. An
 * offset marks the bytes already taken, and a second one, relative to it, marks where the
 * delimiter search resumes.
 */
#include "kit/net/SocketReadBuffer.h"

#include <algorithm>

namespace kit {

void SocketReadBuffer::append(std::string_view bytes)
{
    if (m_start > 0 && m_start >= m_bytes.size() / 2) {
        m_bytes.erase(0, m_start);
        m_start = 0;
    }
    m_bytes.append(bytes);
}

SocketReadBuffer::Outcome SocketReadBuffer::takeToDelimiter(std::string_view delimiter, std::size_t maxLength,
    std::string& out)
{
    // Only where a delimiter ending within the cap could start, and not again where it was looked for.
    auto window = std::string_view(m_bytes).substr(m_start, std::min(size(), maxLength));
    auto found = window.find(delimiter, m_scanned);
    if (found != std::string_view::npos) {
        take(found + delimiter.size(), out);
        return Outcome::Done;
    }
    // Tested after the search, so a delimiter ending exactly at the cap still succeeds.
    if (size() >= maxLength)
        return Outcome::TooLong;
    // With a 4-byte delimiter and 10 bytes searched, starts 0 to 6 are ruled out and the next
    // search begins at 7, which still finds a delimiter split between packets.
    if (window.size() >= delimiter.size())
        m_scanned = std::max(m_scanned, window.size() - delimiter.size() + 1);
    return Outcome::NeedMore;
}

SocketReadBuffer::Outcome SocketReadBuffer::takeLength(std::size_t length, std::string& out)
{
    if (size() < length)
        return Outcome::NeedMore;
    take(length, out);
    return Outcome::Done;
}

void SocketReadBuffer::take(std::size_t length, std::string& out)
{
    out.assign(m_bytes, m_start, length);
    m_start += length;
    m_scanned = 0;
    if (m_start == m_bytes.size()) {
        m_bytes.clear();
        m_start = 0;
    }
}

} // namespace kit
