/*
 * Assembles GET, form and multipart requests, each with its timeout and size limits. The multipart
 * builders share one path: a MultipartBody collects the fields, then any files, and is used up by
 * request(), which adds the headers and moves the body out. Builders that take a parameter text
 * escape the URL and split the text into fields, while those that take a dictionary parse the URL
 * as it stands.
 */
#include "Connect/TMutableURLRequest.h"

#include "Connect/NSURL+MQAdditions.h"
#include "Connect/RequestLimits.h"

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Value.h"
#include "kit/media/ImageEncoder.h"

namespace zelmora {

namespace {

constexpr std::string_view kCrlf = "\r\n";
constexpr double kJpegQuality = 0.9;

// Grows the body as one string. addFields must be called first and once, even without fields,
// because it writes the delimiter line that a file part needs before it; request() comes last.
class MultipartBody {
public:
    // One boundary serves the whole body, as the header and the delimiter lines must agree on it.
    MultipartBody() : m_boundary("Boundary-" + kit::digest::uuidText()) { }

    // Each field writes the delimiter before itself, and the one at the end closes the last value
    // and opens a possible file part. With boundary B, {"a": 1} gives CRLF --B CRLF, the
    // disposition line, an empty line, 1, and CRLF --B CRLF.
    void addFields(const kit::Value& fields)
    {
        if (fields.is_object()) {
            for (const auto& [name, value] : fields.items())
                addField(name, TMutableURLRequest::textForm(value));
        }
        addDelimiter();
    }

    void addFiles(const kit::Value& files)
    {
        if (!files.is_object())
            return;
        for (const auto& [name, path] : files.items()) {
            std::string filePath = TMutableURLRequest::textForm(path);
            // Only the last path component is sent: "/tmp/voice/a.amr" gives "a.amr", and a path
            // without a slash is used whole.
            auto slash = filePath.rfind('/');
            std::string fileName = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
            // An unreadable file still sends its part header, with no content.
            addFile(name, fileName, "application/octet-stream", kit::FileManager::readFile(filePath).valueOr({}));
        }
    }

    void addFile(std::string_view name, std::string_view fileName, std::string_view type, std::string_view bytes)
    {
        // Begins directly with the headers because the previous addFields or addFile has already
        // written the delimiter line.
        m_body.append("Content-Disposition: form-data; name=\"").append(name).append("\"; filename=\"");
        m_body.append(fileName).append("\"").append(kCrlf);
        m_body.append("Content-Type: \"").append(type).append("\"").append(kCrlf).append(kCrlf);
        m_body.append(bytes);
        // Ends this part and opens the next, which keeps several files in a row well separated.
        addDelimiter();
    }

    // Callable only on an rvalue, since the body is moved out and the builder is spent afterwards.
    kit::UrlRequest request(std::optional<kit::Url> url, RequestLimits::Kind kind) &&
    {
        kit::UrlRequest request(std::move(url), "POST", TMutableURLRequest::kPostTimeout);
        RequestLimits::of(kind).applyTo(request);
        request.headers.set("Content-Type", "multipart/form-data; boundary=" + m_boundary);
        // The length has to be read before the move below empties m_body.
        request.headers.set("Content-Length", std::to_string(m_body.size()));
        request.body = std::move(m_body);
        return request;
    }

private:
    void addField(std::string_view name, std::string_view value)
    {
        m_body.append(kCrlf).append("--").append(m_boundary).append(kCrlf);
        m_body.append("Content-Disposition: form-data; name=\"").append(name).append("\"");
        m_body.append(kCrlf).append(kCrlf).append(value);
    }

    void addDelimiter() { m_body.append(kCrlf).append("--").append(m_boundary).append(kCrlf); }

    std::string m_boundary;
    std::string m_body;
};

} // namespace

kit::UrlRequest TMutableURLRequest::requestGet(std::string_view url, std::optional<std::string_view> queryString)
{
    std::string text(url);
    // Joined before the escaping, so URL and query are escaped in one pass: "host/path" with "a=1"
    // becomes "host/path?a=1".
    if (queryString)
        text.append("?").append(*queryString);
    kit::UrlRequest request(smartURLForMyString(text), "GET", kGetTimeout);
    RequestLimits::of(RequestLimits::Kind::Json).applyTo(request);
    return request;
}

kit::UrlRequest TMutableURLRequest::requestPost(std::string_view url, const std::string& queryString)
{
    kit::UrlRequest request(smartURLForMyString(url), "POST", kPostTimeout);
    RequestLimits::of(RequestLimits::Kind::Json).applyTo(request);
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.body = queryString;
    return request;
}

kit::UrlRequest TMutableURLRequest::requestPostWithFile(const kit::Value& files, std::string_view url,
    const std::string& queryString)
{
    MultipartBody body;
    // Multipart needs one part per field, so the text is taken apart first; the fields go ahead of
    // the files.
    body.addFields(parseURLQueryString(queryString));
    body.addFiles(files);
    return std::move(body).request(smartURLForMyString(url), RequestLimits::Kind::Upload);
}

kit::UrlRequest TMutableURLRequest::requestPostWithImage(const kit::ui::Image& image, std::string_view url,
    const std::string& queryString)
{
    MultipartBody body;
    body.addFields(parseURLQueryString(queryString));
    // The encoded bytes only need to live through this call, as addFile copies them into the body.
    body.addFile("upload_file", "image.jpg", "image/jpeg", kit::media::ImageEncoder::jpegRepresentation(image, kJpegQuality));
    return std::move(body).request(smartURLForMyString(url), RequestLimits::Kind::Upload);
}

kit::UrlRequest TMutableURLRequest::requestPost(std::string_view url, const kit::Value& parameters)
{
    MultipartBody body;
    body.addFields(parameters);
    // Fields alone count as a JSON request, so the Json limits apply although the body is
    // multipart.
    return std::move(body).request(kit::Url::parse(url), RequestLimits::Kind::Json);
}

kit::UrlRequest TMutableURLRequest::requestPostWithFile(const kit::Value& files, std::string_view url,
    const kit::Value& parameters)
{
    MultipartBody body;
    body.addFields(parameters);
    body.addFiles(files);
    return std::move(body).request(kit::Url::parse(url), RequestLimits::Kind::Upload);
}

std::string TMutableURLRequest::textForm(const kit::Value& value)
{
    if (auto text = kit::stringValue(value))
        return *text;
    // Null becomes an empty text, so its field is still sent but without a value. Arrays and
    // objects become JSON text, such as [1,2].
    return value.is_null() ? std::string() : kit::toJsonText(value);
}

} // namespace zelmora
