#pragma once

// One request of the chat area as its builders answer it (ChatListRequests, ChatPayRequests,
// CustomerServiceRequests): either a parameter text for the screen's request queue, or form fields
// for the form and file actions of the photos and the customer service.

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelmora {

class FileDownload;
class TFHttpAsyncAction;
class TFHttpAsyncActionDelegate;
class THttpAsyncAction;
class THttpAsyncActionDelegate;

struct ChatRequest {
    std::string url;
    std::string httpMethod = "GET";           // Parameter text mode; the form actions choose their own.
    std::string parameters;                   // Parameter text mode.
    kit::Value fields = kit::Value::object(); // Form mode.
    uint32_t catalog = 0;                     // The queue's catalog, or the form action's tag.

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
    // The form with `files` ({field: path}, or null for none), tagged with the catalog.
    std::shared_ptr<TFHttpAsyncAction> formAction(kit::Value files,
        std::weak_ptr<TFHttpAsyncActionDelegate> delegate) const;
    // The form's answer saved as a file, with a picture's limits; `dataObject` travels with the action.
    std::shared_ptr<FileDownload> downloadAction(kit::Value dataObject,
        std::weak_ptr<TFHttpAsyncActionDelegate> delegate) const;
};

} // namespace zelmora
