#pragma once

// What a PhotosCache asks of its owner (the address of a page's image) and tells it (images
// cached, progress, failures). Every report is optional.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

class PhotosCacheDataSource {
public:
    virtual ~PhotosCacheDataSource() = default;
    // Nothing when the page has no image to load.
    virtual std::optional<std::string> photoUrlAtIndex(uint32_t index) = 0;
};

class PhotosCacheDelegate {
public:
    virtual ~PhotosCacheDelegate() = default;
    virtual void imageDidCached(uint32_t /*index*/) { }
    virtual void imageDidCachedForPageIndex(const std::shared_ptr<kit::ui::Image>& /*image*/, uint32_t /*index*/) { }
    virtual void imageRecived(uint32_t /*index*/, float /*withProgress*/) { }
    virtual void imageCachedErrorForPageIndex(const std::string& /*error*/, uint32_t /*index*/) { }
};

} // namespace zelmora
