#pragma once

// What the member map's avatar cache tells its owner: an avatar arrived for a uid (or its download
// answered without an image), or it could not be loaded.

#include <string>

namespace zelmora {

class MapPhotosCacheDelegate {
public:
    virtual ~MapPhotosCacheDelegate() = default;
    virtual void imageDidCached(const std::string& uid) = 0;
    virtual void imageCachedError(const std::string& error, const std::string& forUid) = 0;
};

} // namespace zelmora
