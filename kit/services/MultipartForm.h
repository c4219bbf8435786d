#pragma once

// The multipart/form-data body of an upload to the microblog services: text fields, then one file.
// Each body draws its own random boundary, and draws again in the unlikely case that a part holds
// it, so that no text a member writes can end a part early and add fields of its own.

#include "kit/net/UrlRequest.h"

#include <string>
#include <utility>
#include <vector>

namespace kit::services {

class MultipartForm {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct File {
        std::string fieldName;
        std::string fileName;
        std::string data;
        std::string contentType = "image/jpeg";
    };

    // Sets the request's body and its Content-Type with the boundary.
    static void write(UrlRequest& request, const Fields& fields, const File& file);

private:
    static std::string body(const std::string& boundary, const Fields& fields, const File& file);
    static bool appearsIn(const std::string& boundary, const Fields& fields, const File& file);
};

} // namespace kit::services
