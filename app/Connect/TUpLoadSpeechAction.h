#pragma once

// Uploads local files (form field name -> path) with the fields of a parameter text, reporting
// progress like the image upload.

#include "Connect/THttpAsyncAction.h"

#include <memory>

namespace zelmora {

class TUpLoadSpeechAction final : public THttpAsyncAction {
public:
    static std::shared_ptr<TUpLoadSpeechAction> create(std::string url, std::string parameters,
        kit::Value uploadSpeech, uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate);
    TUpLoadSpeechAction(Private, std::string url, std::string parameters, kit::Value files, uint32_t catalog,
        std::weak_ptr<THttpAsyncActionDelegate> delegate);

    void startAction() override;

    void setFileDictionary(kit::Value files) { m_fileDictionary = std::move(files); }

private:
    void connectionDidSendBodyData(kit::UrlConnection& connection, long long bytesWritten, long long totalBytesWritten,
        long long totalBytesExpectedToWrite) override;

    kit::Value m_fileDictionary;
};

} // namespace zelmora
