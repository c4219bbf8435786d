// URLs and opened links: the URL parser, the escaping helpers, the request builders' URL
// normaliser and query reader, and what an opened link asks the application to do.

#include "App/OpenedURL.h"
#include "Connect/NSURL+MQAdditions.h"
#include "kit/foundation/Value.h"
#include "kit/net/Url.h"
#include "kit/net/UrlEscaping.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto text = fuzz::bytesOf(data, size);
    if (auto url = kit::Url::parse(text)) {
        (void)url->path();
        (void)url->lastPathComponent();
        if (auto again = kit::Url::parse(url->absoluteString()))
            fuzz::require(*again == *url, "a parsed URL's text parses to the same URL");
    }
    auto escaped = kit::url::escapeUrlText(text);
    fuzz::require(kit::url::escapeUrlText(escaped) == escaped, "escaping an escaped text changes nothing");
    auto parameter = kit::url::escapeParameterValue(text);
    if (auto back = kit::url::unescape(parameter))
        fuzz::require(*back == text, "an escaped parameter reads back as it was");
    (void)zelmora::smartURLForMyString(text);
    (void)zelmora::parseURLQueryString(text);
    (void)zelmora::OpenedURL::actionForURL(text);
    return 0;
}
