#pragma once

// Where the member map's avatar cache finds the avatar address of a uid.

#include <optional>
#include <string>

namespace zelmora {

class MapPhotosCacheDatasource {
public:
    virtual ~MapPhotosCacheDatasource() = default;
    virtual std::optional<std::string> photoUrlForUid(const std::string& uid) = 0;
};

} // namespace zelmora
