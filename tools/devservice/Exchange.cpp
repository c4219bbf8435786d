/*
 * Gives handlers typed access to request fields and writes their answers into the HTTP library's
 * response. The JSON, HTML and text helpers all end in replyBytes(), which sets status, body and
 * content type together; a redirect goes to the library directly.
 */
#include "tools/devservice/Exchange.h"

#include <httplib.h>

#include <charconv>

namespace devservice {

std::string_view roleName(HostRole role)
{
    switch (role) {
    case HostRole::Api: return "api";
    case HostRole::Geo: return "geo";
    case HostRole::Web: return "web";
    case HostRole::MobileWeb: return "mobileweb";
    case HostRole::Microblog: return "microblog";
    }
    return "";
}

// The response is held by reference, so it must outlive this object.
Exchange::Exchange(HostRole host, httplib::Response& response, RequestFields fields)
    : m_host(host)
    , m_response(response)
    , m_fields(std::move(fields))
{
}

// "-5" is accepted, while "+5", "12abc" and numbers beyond 64 bits give the fallback.
std::int64_t Exchange::integer(std::string_view name, std::int64_t fallback) const
{
    auto text = value(name);
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? number : fallback;
}

void Exchange::replyJson(const kit::Value& reply, int status)
{
    replyBytes(kit::toJsonText(reply), "application/json; charset=utf-8", status);
}

void Exchange::replyHtml(std::string_view html, int status) { replyBytes(html, "text/html; charset=utf-8", status); }

void Exchange::replyText(std::string_view text, int status) { replyBytes(text, "text/plain; charset=utf-8", status); }

void Exchange::replyBytes(std::string_view bytes, std::string_view contentType, int status)
{
    m_response.status = status;
    // The length is passed explicitly, so binary content with zero bytes is sent whole.
    m_response.set_content(bytes.data(), bytes.size(), std::string(contentType));
}

} // namespace devservice

namespace devservice {

void Exchange::replyRedirect(const std::string& location)
{
    m_response.set_redirect(location);
}

} // namespace devservice
