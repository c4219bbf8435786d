/*
 * Builds an upload body in one string and gives the request the matching Content-Type. The
 * boundary is drawn and compared with the parts before anything is written, since header and body
 * must carry the same one.
 */
#include "kit/services/MultipartForm.h"

#include "kit/foundation/Digest.h"

#include <algorithm>

namespace kit::services {

namespace {

// 122 random bits make a second draw all but unheard of; the bound only keeps a failing random
// source from looping.
constexpr int kMaxDraws = 8;

std::string randomBoundary()
{
    auto digits = digest::uuidText();
    digits.erase(std::remove(digits.begin(), digits.end(), '-'), digits.end());
    return "----zelmora" + digits;
}

} // namespace

void MultipartForm::write(UrlRequest& request, const Fields& fields, const File& file)
{
    std::string boundary = randomBoundary();
    // One draw before the loop and at most seven inside it add up to kMaxDraws.
    for (int tries = 1; tries < kMaxDraws && appearsIn(boundary, fields, file); ++tries)
        boundary = randomBoundary();
    request.headers.set("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.body = body(boundary, fields, file);
}

std::string MultipartForm::body(const std::string& boundary, const Fields& fields, const File& file)
{
    std::string body;
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    // The blank line ends the part's headers. The line break after the data belongs to the next
    // delimiter, so the receiver does not count it as file content.
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + file.fieldName + "\"; filename=\""
        + file.fileName + "\"\r\nContent-Type: " + file.contentType + "\r\n\r\n" + file.data + "\r\n";
    // The two trailing hyphens mark the last delimiter; without them the body has no end.
    return body + "--" + boundary + "--\r\n";
}

bool MultipartForm::appearsIn(const std::string& boundary, const Fields& fields, const File& file)
{
    auto holds = [&boundary](const std::string& text) { return text.find(boundary) != std::string::npos; };
    return holds(file.data) || holds(file.fileName)
        || std::any_of(fields.begin(), fields.end(),
            [&](const auto& field) { return holds(field.first) || holds(field.second); });
}

} // namespace kit::services
