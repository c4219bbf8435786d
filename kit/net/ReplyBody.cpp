#include "kit/net/ReplyBody.h"

#include <algorithm>
#include <utility>

namespace kit {

ReplyBody::ReplyBody(bool gathers, std::uint64_t maximumBytes)
    : m_gathers(gathers)
    , m_maximumBytes(maximumBytes)
{
}

void ReplyBody::expect(long long length)
{
    if (m_gathers && length > 0)
        m_buffer->reserve(static_cast<std::size_t>(std::min(static_cast<std::uint64_t>(length), m_maximumBytes)));
}

void ReplyBody::append(std::string_view chunk)
{
    if (m_lent > 0 && m_buffer->size() + chunk.size() > m_buffer->capacity())
        growWhileLent(chunk.size());
    m_buffer->append(chunk);
}

// The bytes so far are copied into a larger buffer; the old one stays as the views saw it. Only a
// reply that outgrows its room while its client turns the loop inside a callback comes here.
void ReplyBody::growWhileLent(std::size_t more)
{
    auto grown = std::make_unique<std::string>();
    grown->reserve(std::max(m_buffer->capacity() * 2, m_buffer->size() + more));
    grown->append(*m_buffer);
    m_setAside.push_back(std::exchange(m_buffer, std::move(grown)));
}

std::string ReplyBody::take()
{
    if (!m_gathers)
        return {};
    m_gathers = false; // What comes later is not the body's.
    if (m_lent > 0)
        return *m_buffer; // A view of it is still out.
    m_handedOver = 0;
    return std::exchange(*m_buffer, {});
}

void ReplyBody::lendingEnded()
{
    if (--m_lent > 0)
        return;
    m_setAside.clear();
    if (!m_gathers && m_handedOver == m_buffer->size()) {
        m_buffer->clear(); // Its room stays for the chunks to come.
        m_handedOver = 0;
    }
}

ReplyBody::Lending::Lending(ReplyBody& body)
    : m_body(body)
{
    ++m_body.m_lent;
}

ReplyBody::Lending::~Lending()
{
    m_body.lendingEnded();
}

std::string_view ReplyBody::Lending::next(std::size_t bytes)
{
    std::string_view view = std::string_view(*m_body.m_buffer).substr(m_body.m_handedOver, bytes);
    m_body.m_handedOver += view.size();
    return view;
}

} // namespace kit
