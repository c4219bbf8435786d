#pragma once

// Uploads one image (JPEG at quality 0.9, the field "upload_file") with the fields of a parameter
// text, reporting progress to the delegate while the body goes out. After a renewal the whole image
// is sent again with the new token.

#include "Connect/THttpAsyncAction.h"

#include "kit/media/Image.h"

#include <memory>

namespace zelmora {

class TUpLoadImageAction final : public THttpAsyncAction {
public:
    static std::shared_ptr<TUpLoadImageAction> create(std::string url, std::string parameters,
        std::shared_ptr<const kit::ui::Image> uploadImage, uint32_t catalog,
        std::weak_ptr<THttpAsyncActionDelegate> delegate);
    TUpLoadImageAction(Private, std::string url, std::string parameters, std::shared_ptr<const kit::ui::Image> image,
        uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate);

    void startAction() override;

    void setLocalImage(std::shared_ptr<const kit::ui::Image> image) { m_localImage = std::move(image); }

private:
    void connectionDidSendBodyData(kit::UrlConnection& connection, long long bytesWritten, long long totalBytesWritten,
        long long totalBytesExpectedToWrite) override;

    std::shared_ptr<const kit::ui::Image> m_localImage;
};

} // namespace zelmora
