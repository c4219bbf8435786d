#pragma once

// An asynchronous HTTP load, shaped like the platform's URL connection. Every delegate call comes
// on the main run loop in the platform's order: upload progress while the body goes out, the
// response, data chunks, then either finish or failure. A running connection is held by its backend
// and holds its delegate until it has finished, failed or been cancelled, so an owner may drop it (and the
// delegate may release its owner) inside a callback. After cancel() nothing more is delivered, not
// even events the backend had already queued.

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"
#include "kit/net/UrlRequest.h"
#include "kit/net/UrlResponse.h"
#include "kit/net/UrlTransport.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace kit {

class UrlConnection;

// Every operation is optional.
class UrlConnectionDelegate {
public:
    virtual ~UrlConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(UrlConnection&, const UrlResponse&) { }
    virtual void connectionDidReceiveData(UrlConnection&, std::string_view) { }
    virtual void connectionDidSendBodyData(UrlConnection&, long long /*bytesWritten*/, long long /*totalBytesWritten*/,
        long long /*totalBytesExpectedToWrite*/) { }
    virtual void connectionDidFinishLoading(UrlConnection&) { }
    virtual void connectionDidFailWithError(UrlConnection&, const Error&) { }
};

class UrlConnection final : public Object, public UrlTransportClient {
    struct Private {
        explicit Private() = default;
    };

public:
    enum class StartImmediately { No, Yes };
    using CompletionHandler = std::function<void(const Result<UrlReply>&)>;

    static std::shared_ptr<UrlConnection> create(UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate,
        StartImmediately startImmediately = StartImmediately::Yes);
    // Loads `request` and calls `completion` once on the main run loop with the whole reply.
    static std::shared_ptr<UrlConnection> sendAsynchronousRequest(UrlRequest request, CompletionHandler completion);
    // Blocks the calling thread, which must not be the main run loop's, until the reply is complete.
    static Result<UrlReply> sendSynchronousRequest(const UrlRequest& request);

    UrlConnection(Private, UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate);
    ~UrlConnection() override;

    // Connections started and not yet finished, failed or cancelled, in the whole process: the
    // console waits for them before it shows what an action led to.
    static int runningCount();

    void start(); // Once; later calls do nothing.
    void cancel();

    const UrlRequest& originalRequest() const { return m_request; }
    bool isRunning() const { return m_state == State::Running; }
    // In connectionDidFinishLoading: the whole body of a request that gathered it
    // (UrlRequest::gathersReplyBody), handed over rather than copied; empty otherwise, and afterwards.
    std::string takeReceivedData() { return std::exchange(m_receivedData, {}); }

private:
    enum class State { Idle, Running, Done };

    void transportDidSendBodyData(long long totalBytesSent, long long totalBytesExpected) override;
    void transportDidReceiveResponse(UrlResponse&& response) override;
    void transportDidReceiveData(std::string_view data) override;
    void transportDidFinish(std::string&& body) override;
    void transportDidFail(const Error& error) override;
    void finish();
    void setState(State state);

    UrlRequest m_request;
    std::shared_ptr<UrlConnectionDelegate> m_delegate;
    // A connection of sendAsynchronousRequest() has no delegate: its request gathers the body, and
    // the reply takes over the head and the body the backend hands it rather than copying them.
    CompletionHandler m_completion;
    UrlReply m_reply;
    std::string m_receivedData;              // The gathered body, during connectionDidFinishLoading.
    std::weak_ptr<UrlTransport> m_transport; // The backend holds this connection; no cycle back.
    UrlTransport::TaskId m_task = 0;
    State m_state = State::Idle;
    long long m_bytesSent = 0;
};

} // namespace kit
