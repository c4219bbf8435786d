#include "kit/net/UrlResponse.h"

#include "kit/foundation/Text.h"

#include <cctype>
#include <charconv>

namespace kit {

namespace {

std::string trimmedLower(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text::toLowerAscii(text);
}

std::string charsetOf(std::string_view contentType)
{
    auto lower = trimmedLower(contentType);
    auto at = lower.find("charset=");
    if (at == std::string::npos)
        return {};
    auto value = lower.substr(at + 8);
    value = value.substr(0, value.find(';'));
    std::erase(value, '"');
    return trimmedLower(value);
}

long long lengthOf(const HttpHeaders& headers)
{
    auto text = headers.value("Content-Length");
    long long length = -1;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), length).ec != std::errc())
        return -1;
    return length;
}

} // namespace

UrlResponse UrlResponse::fromHeaders(std::optional<Url> url, int statusCode, HttpHeaders headers)
{
    UrlResponse response;
    response.url = std::move(url);
    response.statusCode = statusCode;
    auto contentType = headers.value("Content-Type").value_or("");
    response.mimeType = trimmedLower(std::string_view(contentType).substr(0, contentType.find(';')));
    response.textEncodingName = charsetOf(contentType);
    response.expectedContentLength = lengthOf(headers);
    response.headers = std::move(headers);
    return response;
}

} // namespace kit
