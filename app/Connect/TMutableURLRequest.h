#pragma once

// Turns a URL text and parameters into a ready request: GET with a query, form-encoded POST, and
// multipart POST of fields, files or one JPEG image.
//
// The service reads multipart bodies in its own dialect, which these builders keep: the boundary is
// "Boundary-" and a fresh UUID; the body begins with CRLF; every part is followed by the delimiter
// line CRLF "--" boundary CRLF; file parts carry their content type in double quotes; and no
// closing delimiter is written. A file dictionary maps a form field name to a local file path.
//
// Each request carries the limits of its kind (RequestLimits): JSON for a GET, a form POST and a
// multipart POST of fields alone; Upload for a multipart POST with files or a picture.

#include "kit/foundation/ValueFwd.h"
#include "kit/net/UrlRequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit::ui {
class Image;
}

namespace zelmora {

class TMutableURLRequest {
public:
    static constexpr double kGetTimeout = 20;
    static constexpr double kPostTimeout = 180;

    // The URL text and "?" + query, escaped as a whole; no "?" without a query.
    static kit::UrlRequest requestGet(std::string_view url, std::optional<std::string_view> queryString);
    // The parameter text is the body as it is, nothing escaped.
    static kit::UrlRequest requestPost(std::string_view url, const std::string& queryString);
    static kit::UrlRequest requestPost(std::string_view url, const char* queryString)
    {
        return requestPost(url, std::string(queryString));
    }
    // Multipart with the fields parsed from the parameter text, then the files or the image.
    static kit::UrlRequest requestPostWithFile(const kit::Value& files, std::string_view url,
        const std::string& queryString);
    static kit::UrlRequest requestPostWithFile(const kit::Value& files, std::string_view url, const char* queryString)
    {
        return requestPostWithFile(files, url, std::string(queryString));
    }
    // The image as the field "upload_file", "image.jpg", JPEG at quality 0.9.
    static kit::UrlRequest requestPostWithImage(const kit::ui::Image& image, std::string_view url,
        const std::string& queryString);
    // Multipart of a parameter dictionary; the URL text is parsed as it is (no escaping, no default scheme).
    static kit::UrlRequest requestPost(std::string_view url, const kit::Value& parameters);
    static kit::UrlRequest requestPostWithFile(const kit::Value& files, std::string_view url,
        const kit::Value& parameters);

    // A value as it goes into a parameter text or a multipart field: texts as they are, numbers in
    // decimal, booleans as 1 or 0.
    static std::string textForm(const kit::Value& value);
};

} // namespace zelmora
