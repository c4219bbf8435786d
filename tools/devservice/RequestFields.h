#pragma once

// The fields of one request, read the way the client writes them rather than the way the
// standards would have it: form bodies and queries whose values are not escaped (split at "&" and
// the first "=", with %XX and "+" decoded where present), and multipart bodies that begin with a
// line break, quote the part's content type and end without a closing delimiter.

#include <map>
#include <string>
#include <string_view>

namespace devservice {

struct UploadedFile {
    std::string fileName;
    std::string contentType;
    std::string content;
};

struct RequestFields {
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> form;
    std::map<std::string, UploadedFile> files;

    // The value of a field, from the body first, then from the query; empty when absent.
    std::string value(std::string_view name) const;
    bool has(std::string_view name) const;

    // `target` is the request target as sent ("/path?query"); `contentType` the body's type.
    static RequestFields read(std::string_view target, std::string_view contentType, std::string_view body);
};

// %XX escapes (left alone when malformed) and "+" as a blank.
std::string decodeFormText(std::string_view text);
// Pairs split at "&" and at the first "=" of each piece; a later pair overwrites an earlier one.
std::map<std::string, std::string> parseFormText(std::string_view text);
// The parts of a multipart body with the boundary named in `contentType`; text parts go to
// `fields.form`, parts with a file name to `fields.files`. Parts after a missing boundary are dropped.
void parseMultipart(std::string_view contentType, std::string_view body, RequestFields& fields);

} // namespace devservice
