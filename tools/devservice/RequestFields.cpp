/*
 * Turns the raw target, content type and body of a request into named fields.
 * `RequestFields::read` parses the query, then picks one of two body parsers: `parseMultipart`
 * cuts the body at its boundary and hands each piece to `addPart`, while other bodies go through
 * `parseFormText`, which splits into pairs and decodes them with `decodeFormText`. Handlers then
 * look the fields up with `value` and `has`. Malformed pieces are dropped or kept literally, and
 * no error is reported.
 */
#include "tools/devservice/RequestFields.h"

#include "kit/foundation/Text.h"

#include <algorithm>
#include <optional>

namespace devservice {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string_view unquoted(std::string_view text)
{
    text = trimmed(text);
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The value of `name=...` among the "; "-separated parameters of a header value.
std::optional<std::string> headerParameter(std::string_view header, std::string_view name)
{
    size_t start = 0;
    while (start <= header.size()) {
        auto end = std::min(header.find(';', start), header.size());
        auto piece = trimmed(header.substr(start, end - start));
        auto equals = piece.find('=');
        // Only the header's side is lowered, so callers must pass `name` in lower case. Pieces
        // without "=", such as the leading `form-data`, are passed over.
        if (equals != std::string_view::npos && kit::text::toLowerAscii(trimmed(piece.substr(0, equals))) == name)
            return std::string(unquoted(piece.substr(equals + 1)));
        start = end + 1;
    }
    return std::nullopt;
}

void addPart(std::string_view part, RequestFields& fields)
{
    // The first blank line ends the headers; later ones belong to the content. A part without one
    // is dropped.
    auto headerEnd = part.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos)
        return;
    std::optional<std::string> name;
    std::optional<std::string> fileName;
    std::string contentType;
    auto headers = part.substr(0, headerEnd);
    size_t start = 0;
    while (start < headers.size()) {
        auto end = std::min(headers.find("\r\n", start), headers.size());
        auto line = headers.substr(start, end - start);
        auto colon = line.find(':');
        auto headerName = kit::text::toLowerAscii(trimmed(line.substr(0, std::min(colon, line.size()))));
        auto headerValue = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        if (headerName == "content-disposition") {
            name = headerParameter(headerValue, "name");
            fileName = headerParameter(headerValue, "filename");
        } else if (headerName == "content-type") {
            contentType = unquoted(headerValue); // The client quotes it: Content-Type: "image/jpeg".
        }
        start = end + 2;
    }
    if (!name)
        return;
    auto content = std::string(part.substr(headerEnd + 4));
    // The presence of the parameter decides, not its text: `filename=""` still makes the part a
    // file. A later part with the same name replaces the earlier one in its map.
    if (fileName)
        fields.files[*name] = UploadedFile { *fileName, contentType, std::move(content) };
    else
        fields.form[*name] = std::move(content);
}

} // namespace

std::string decodeFormText(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::map<std::string, std::string> parseFormText(std::string_view text)
{
    std::map<std::string, std::string> pairs;
    size_t start = 0;
    while (start < text.size()) {
        auto end = std::min(text.find('&', start), text.size());
        auto piece = text.substr(start, end - start);
        auto equals = piece.find('=');
        // Skips the empty piece in "a=1&&b=2" and pieces such as "=x" that have no name.
        if (!piece.empty() && equals != 0) {
            // Splitting comes before decoding, so an escaped separator stays in its value:
            // "t=a%26b" gives t the value "a&b". A piece without "=" becomes a name with an empty
            // value.
            auto name = decodeFormText(piece.substr(0, equals));
            pairs[name] = equals == std::string_view::npos ? std::string() : decodeFormText(piece.substr(equals + 1));
        }
        start = end + 1;
    }
    return pairs;
}

void parseMultipart(std::string_view contentType, std::string_view body, RequestFields& fields)
{
    auto boundary = headerParameter(contentType, "boundary");
    if (!boundary || boundary->empty())
        return;
    // Every delimiter but a standard body's first starts with a line break; giving that one a
    // line break too lets one search serve both the client's bodies and standard ones.
    std::string data = body.substr(0, 2) == "--" ? "\r\n" + std::string(body) : std::string(body);
    std::string delimiter = "\r\n--" + *boundary;
    auto position = data.find(delimiter);
    while (position != std::string::npos) {
        auto partStart = position + delimiter.size();
        if (data.compare(partStart, 2, "--") == 0)
            return; // A closing delimiter, when a sender writes one.
        // Whatever follows the boundary on its own line is skipped; the part's headers start after
        // that line break.
        auto lineEnd = data.find("\r\n", partStart);
        if (lineEnd == std::string::npos)
            return;
        // The delimiter includes the line break before it, so that break is not taken as content.
        // With boundary B and a body starting "\r\n--B\r\n", the delimiter is 5 characters long
        // and the part starts at 7. The last part runs to the end of the data when no delimiter
        // follows.
        auto next = data.find(delimiter, lineEnd + 2);
        auto partEnd = next == std::string::npos ? data.size() : next;
        addPart(std::string_view(data).substr(lineEnd + 2, partEnd - lineEnd - 2), fields);
        position = next;
    }
}

std::string RequestFields::value(std::string_view name) const
{
    std::string key(name);
    if (auto found = form.find(key); found != form.end())
        return found->second;
    if (auto found = query.find(key); found != query.end())
        return found->second;
    return {};
}

bool RequestFields::has(std::string_view name) const
{
    std::string key(name);
    // Tells a field sent empty from one not sent at all, which `value` cannot: after "qq=" this is
    // true although the value is "".
    return form.count(key) > 0 || query.count(key) > 0;
}

RequestFields RequestFields::read(std::string_view target, std::string_view contentType, std::string_view body)
{
    RequestFields fields;
    if (auto mark = target.find('?'); mark != std::string_view::npos)
        fields.query = parseFormText(target.substr(mark + 1));
    // Only the test uses the lowered text. The parser gets the original, because boundaries are
    // case-sensitive and a lowered one would not be found in the body.
    if (kit::text::toLowerAscii(contentType).rfind("multipart/form-data", 0) == 0)
        parseMultipart(contentType, body, fields);
    else if (!body.empty())
        fields.form = parseFormText(body);
    return fields;
}

} // namespace devservice
