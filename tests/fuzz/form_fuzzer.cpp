// The development service's request fields: the first line is the request target, the second the
// body's content type, the rest the body, read as form text or as multipart.

#include "tests/fuzz/FuzzSupport.h"
#include "tools/devservice/RequestFields.h"

namespace {

std::string_view takeLine(std::string_view& text)
{
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto input = fuzz::bytesOf(data, size);
    auto target = takeLine(input);
    auto contentType = takeLine(input);
    auto fields = devservice::RequestFields::read(target, contentType, input);
    (void)fields.value("uid");
    (void)devservice::decodeFormText(input);
    (void)devservice::parseFormText(input);
    return 0;
}
