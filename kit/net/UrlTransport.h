#pragma once

// The backend under every UrlConnection. The process uses libcurl (CurlTransport) unless a test
// installs another one (kit::testing::FakeTransport).
//
// Contract: start() and cancel() are called on the main run loop's thread; every event of a task
// is delivered on the main run loop, in this order: upload progress, the response, data chunks, then
// either finish or failure. A backend holds its client until the task has finished, failed or been
// cancelled, and touches and releases it on the main thread only. After cancel() a task delivers
// nothing more.

#include "kit/foundation/Result.h"
#include "kit/net/UrlRequest.h"
#include "kit/net/UrlResponse.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kit {

class UrlTransportClient {
public:
    virtual ~UrlTransportClient() = default;
    virtual void transportDidSendBodyData(long long totalBytesSent, long long totalBytesExpected) = 0;
    virtual void transportDidReceiveResponse(UrlResponse&& response) = 0;
    // A chunk of the body, good during the call.
    virtual void transportDidReceiveData(std::string_view data) = 0;
    // The whole body when the request gathered it (UrlRequest::gathersReplyBody), else nothing.
    virtual void transportDidFinish(std::string&& body) = 0;
    virtual void transportDidFail(const Error& error) = 0;
};

class UrlTransport {
public:
    using TaskId = std::uint64_t;

    virtual ~UrlTransport() = default;

    virtual TaskId start(UrlRequest request, std::shared_ptr<UrlTransportClient> client) = 0;
    virtual void cancel(TaskId task) = 0;
    // Runs a whole request on the calling thread, which must not be the main run loop's.
    virtual Result<UrlReply> sendSynchronously(const UrlRequest& request) = 0;

    // The backend in force; the curl backend unless another was installed.
    static std::shared_ptr<UrlTransport> current();
    // Installs `transport` for the process; nullptr goes back to the curl backend.
    static void install(std::shared_ptr<UrlTransport> transport);
};

} // namespace kit
