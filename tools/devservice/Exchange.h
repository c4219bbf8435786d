#pragma once

// One request and its reply as a handler sees them: the fields read the client's way, and
// helpers that answer JSON, HTML or plain text.

#include "tools/devservice/RequestFields.h"

#include "kit/foundation/Value.h"

#include "tools/devservice/HttplibForward.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace devservice {

enum class HostRole { Api, Geo, Web, MobileWeb, Microblog };

std::string_view roleName(HostRole role);

class Exchange {
public:
    Exchange(HostRole host, httplib::Response& response, RequestFields fields);

    HostRole host() const { return m_host; }
    const RequestFields& fields() const { return m_fields; }
    std::string value(std::string_view name) const { return m_fields.value(name); }
    // The integer value of a field; `fallback` when absent or not a whole decimal number.
    std::int64_t integer(std::string_view name, std::int64_t fallback = 0) const;

    void replyJson(const kit::Value& reply, int status = 200);
    void replyHtml(std::string_view html, int status = 200);
    void replyText(std::string_view text, int status = 200);
    void replyBytes(std::string_view bytes, std::string_view contentType, int status = 200);
    void replyRedirect(const std::string& location);

    // The request as sent, for handlers that check its method, headers or raw body (signatures).
    const httplib::Request* request() const { return m_request; }
    void setRequest(const httplib::Request* request) { m_request = request; }

private:
    HostRole m_host;
    httplib::Response& m_response;
    RequestFields m_fields;
    const httplib::Request* m_request = nullptr;
};

} // namespace devservice
