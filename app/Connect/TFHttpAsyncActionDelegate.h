#pragma once

#include "kit/foundation/ValueFwd.h"

#include <filesystem>
#include <string>

namespace zelmora {

class TFHttpAsyncAction;

// Receives the outcome of a TFHttpAsyncAction, which carries its own key (dataObject or tag).
class TFHttpAsyncActionDelegate {
public:
    virtual ~TFHttpAsyncActionDelegate() = default;
    virtual void tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string& error) = 0;
    // The parsed reply: a dictionary, an array, or null when the body is no JSON object or array.
    virtual void tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value& info) = 0;
    // Downloads only: the reply was stored as a file.
    virtual void tFHttpAsyncActionDidFinishDownloadingWithFilePath(TFHttpAsyncAction&, const std::filesystem::path&) { }
};

} // namespace zelmora
