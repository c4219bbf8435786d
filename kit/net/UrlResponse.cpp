#include "kit/net/UrlResponse.h"

#include "kit/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kit {

namespace {

std::string_view trimmed(std::string_view text)
{
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The parameter is looked for without a lower-case copy of the whole field: most replies name none.
std::string charsetOf(std::string_view contentType)
{
    constexpr std::string_view kCharset = "charset=";
    for (std::size_t at = 0; at + kCharset.size() <= contentType.size(); ++at) {
        if ((contentType[at] | 0x20) != 'c'
            || !HttpHeaders::namesEqual(contentType.substr(at, kCharset.size()), kCharset))
            continue;
        auto value = contentType.substr(at + kCharset.size());
        std::string unquoted(value.substr(0, value.find(';')));
        std::erase(unquoted, '"');
        return text::toLowerAscii(trimmed(unquoted));
    }
    return {};
}

// A field's value as HttpHeaders::value() reports it (repeated fields joined with ", "), without a
// copy when it comes once, as the fields a response reads nearly always do.
class FieldValue {
public:
    explicit FieldValue(std::string_view name)
        : m_name(name)
    {
    }
    void look(const HttpHeaders::Field& field)
    {
        if (!HttpHeaders::namesEqual(field.first, m_name))
            return;
        if (!m_found) {
            m_found = true;
            m_value = field.second;
            return;
        }
        if (m_joined.empty())
            m_joined = m_value;
        m_joined.append(", ").append(field.second);
        m_value = m_joined;
    }
    bool found() const { return m_found; }
    std::string_view value() const { return m_value; }

private:
    std::string_view m_name;
    bool m_found = false;
    std::string_view m_value;
    std::string m_joined;
};

// A length that is no count of bytes (a negative one) is as good as none.
long long lengthOf(const FieldValue& field)
{
    long long length = -1;
    auto text = field.value();
    if (!field.found() || std::from_chars(text.data(), text.data() + text.size(), length).ec != std::errc())
        return -1;
    return std::max(length, -1LL);
}

} // namespace

UrlResponse UrlResponse::fromHeaders(std::optional<Url> url, int statusCode, HttpHeaders headers)
{
    UrlResponse response;
    response.url = std::move(url);
    response.statusCode = statusCode;
    FieldValue contentType("Content-Type");
    FieldValue contentLength("Content-Length");
    for (const auto& field : headers.fields()) {
        contentType.look(field);
        contentLength.look(field);
    }
    auto type = contentType.value();
    response.mimeType = text::toLowerAscii(trimmed(type.substr(0, type.find(';'))));
    response.textEncodingName = charsetOf(type);
    response.expectedContentLength = lengthOf(contentLength);
    response.headers = std::move(headers);
    return response;
}

} // namespace kit
