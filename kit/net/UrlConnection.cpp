/*
 * Carries one load from start to a single outcome, passing the transport's events to either a
 * delegate or a completion handler. The state moves from idle to running to done and never back,
 * and each transport event is ignored unless the connection is running. Both outcomes and a cancel
 * go through finish(), which drops the delegate, the handler and any gathered data. The
 * process-wide count follows the state.
 */
#include "kit/net/UrlConnection.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlError.h"

#include <atomic>

namespace kit {

namespace {

std::atomic<int> g_runningTransfers { 0 };

} // namespace

std::shared_ptr<UrlConnection> UrlConnection::create(UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate,
    StartImmediately startImmediately)
{
    auto connection = std::make_shared<UrlConnection>(Private {}, std::move(request), std::move(delegate));
    if (startImmediately == StartImmediately::Yes)
        connection->start();
    return connection;
}

std::shared_ptr<UrlConnection> UrlConnection::sendAsynchronousRequest(UrlRequest request, CompletionHandler completion)
{
    request.gathersReplyBody = true;
    auto connection = std::make_shared<UrlConnection>(Private {}, std::move(request), nullptr);
    // Set before start(), because the transport callbacks test it to choose between the handler
    // and the delegate.
    connection->m_completion = std::move(completion);
    connection->start();
    return connection;
}

Result<UrlReply> UrlConnection::sendSynchronousRequest(const UrlRequest& request)
{
    // Blocking the loop's own thread would stop everything that depends on it, so the request is
    // refused before the transport is asked.
    if (RunLoop::main().isLoopThread()) {
        log::error("a synchronous request was made on the main run loop");
        return makeError("synchronous request on the main run loop");
    }
    return UrlTransport::current()->sendSynchronously(request);
}

UrlConnection::UrlConnection(Private, UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate)
    : m_request(std::move(request))
    , m_delegate(std::move(delegate))
{
}

// Going through setState() takes a connection destroyed while running out of the count.
UrlConnection::~UrlConnection() { setState(State::Done); }

int UrlConnection::runningCount()
{
    return g_runningTransfers.load();
}

void UrlConnection::setState(State state)
{
    // Only entering or leaving the running state changes the count, so setting Done twice does not
    // lower it twice.
    if (state == State::Running && m_state != State::Running)
        ++g_runningTransfers;
    else if (state != State::Running && m_state == State::Running)
        --g_runningTransfers;
    m_state = state;
}

void UrlConnection::start()
{
    if (m_state != State::Idle)
        return;
    // Running is set before the transport starts, or an event delivered from within its start()
    // would be ignored.
    setState(State::Running);
    auto transport = UrlTransport::current();
    m_transport = transport;
    m_task = transport->start(m_request, sharedSelf<UrlConnection>());
}

void UrlConnection::cancel()
{
    // Cancelling before the start makes the connection done, so a later start() does nothing.
    if (m_state != State::Running) {
        setState(State::Done);
        return;
    }
    auto keepAlive = sharedSelf<UrlConnection>(); // The backend lets go of this connection in cancel().
    if (auto transport = m_transport.lock())
        transport->cancel(m_task);
    finish();
}

void UrlConnection::finish()
{
    // The state changes first, so code run by releasing the objects below finds the connection
    // already stopped. They are moved into locals, which empties the members before the objects
    // are released on return.
    setState(State::Done);
    auto delegate = std::move(m_delegate); // Released here, on the main thread.
    auto completion = std::move(m_completion);
    m_reply = {};
    m_receivedData = {};
}

void UrlConnection::transportDidSendBodyData(long long totalBytesSent, long long totalBytesExpected)
{
    if (m_state != State::Running)
        return;
    // The transport reports running totals and the delegate also wants the step: totals of 1000
    // and then 2500 give a step of 1500.
    long long written = totalBytesSent - m_bytesSent;
    m_bytesSent = totalBytesSent;
    // The local copy keeps the delegate alive if it cancels the connection inside the callback,
    // which clears m_delegate.
    if (auto delegate = m_delegate)
        delegate->connectionDidSendBodyData(*this, written, totalBytesSent, totalBytesExpected);
}

void UrlConnection::transportDidReceiveResponse(UrlResponse&& response)
{
    if (m_state != State::Running)
        return;
    if (m_completion)
        m_reply.response = std::move(response);
    else if (auto delegate = m_delegate)
        delegate->connectionDidReceiveResponse(*this, response);
}

void UrlConnection::transportDidReceiveData(std::string_view data)
{
    // With a handler, chunks are skipped because the whole body arrives in transportDidFinish().
    if (m_state != State::Running || m_completion)
        return;
    if (auto delegate = m_delegate)
        delegate->connectionDidReceiveData(*this, data);
}

void UrlConnection::transportDidFinish(std::string&& body)
{
    if (m_state != State::Running)
        return;
    auto keepAlive = sharedSelf<UrlConnection>();
    // Everything the callback needs is taken out before finish() clears the members. The callback
    // then runs with the connection done and no longer counted, and a cancel() inside it delivers
    // nothing more.
    auto delegate = m_delegate;
    auto completion = std::move(m_completion);
    UrlReply reply = std::move(m_reply);
    finish();
    if (completion) {
        reply.data = std::move(body);
        return completion(Result<UrlReply>(std::move(reply)));
    }
    if (!delegate)
        return;
    // Stored only after finish(), which would have emptied it. Whatever the delegate does not take
    // is dropped after the call.
    m_receivedData = std::move(body);
    delegate->connectionDidFinishLoading(*this);
    m_receivedData = {};
}

void UrlConnection::transportDidFail(const Error& error)
{
    if (m_state != State::Running)
        return;
    auto keepAlive = sharedSelf<UrlConnection>();
    auto delegate = m_delegate;
    auto completion = std::move(m_completion);
    // Finishing first discards a response already stored for the handler, which gets only the
    // error.
    finish();
    if (completion)
        completion(error);
    else if (delegate)
        delegate->connectionDidFailWithError(*this, error);
}

} // namespace kit
