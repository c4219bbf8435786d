#pragma once

// One request carried by a curl easy handle, hop by hop: redirects are followed here rather than
// by curl, so that every hop sends the cookies of its own host and stores its own Set-Cookie fields.
// A transfer is used by one thread at a time; it reports through its Sink on that thread.

#include "kit/foundation/Result.h"
#include "kit/net/ResponseHead.h"
#include "kit/net/UrlError.h"
#include "kit/net/UrlRequest.h"
#include "kit/net/UrlResponse.h"

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class CurlTransfer {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void didSendBodyData(long long totalBytesSent, long long totalBytesExpected) = 0;
        virtual void didReceiveResponse(UrlResponse&& response) = 0;
        // Curl's own buffer, good during the call.
        virtual void didReceiveData(std::string_view data) = 0;
        // Asked before each chunk of the body: true leaves the chunk with curl and pauses the
        // transfer, and curl hands the same chunk again once it is resumed (curl_easy_pause).
        virtual bool defersData(std::size_t /*bytes*/) { return false; }
    };

    enum class Next { Finished, FollowRedirect, Failed };
    using Clock = std::chrono::steady_clock;

    // `easy` is an idle handle to reuse (prepare() resets it), or none for a new one.
    CurlTransfer(UrlRequest&& request, Sink& sink, CURL* easy = nullptr);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Prepares the easy handle for the current hop; an error when the request cannot be sent at all.
    // A handle that carried only plain GET requests keeps its options: those a request may change
    // are set again here, and curl's reset of all the others would cost more than the request's own
    // setting up.
    Status prepare();
    // After options prepare() does not set again (a method, a body, limits of its own caller): the
    // handle is reset before its next use.
    void markHandleDirty() { m_handleDirty = true; }
    CURL* handle() const { return m_easy; }
    // The transfer a handle of prepare() carries, as curl reports a handle done.
    static CurlTransfer& of(CURL* handle);
    Sink& sink() const { return m_sink; }
    // Gives up the easy handle, out of any multi handle, for another transfer; none when there is none.
    CURL* releaseHandle();

    // After curl reports the hop done with `code`: whether to finish, follow a redirect (prepare()
    // again) or fail with error(). A finished transfer has reported the head of its reply, even
    // when the last hop ended without one (an empty reply).
    Next complete(CURLcode code);
    const Error& error() const { return m_error; }

    // The earlier of the idle time-out (no byte moved for the request's time-out interval) and the
    // end of the time the whole request may take.
    Clock::time_point deadline() const;
    // Seconds left of the time the whole request may take; none when it has no such limit.
    std::optional<double> secondsLeft() const;

private:
    static bool isPrepared(CURL* handle);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onRead(char* data, size_t size, size_t count, void* self);
    static int onSeek(void* self, curl_off_t offset, int origin);
    // For a request that reaches public addresses only: a new connection is refused before it is
    // made, and one kept open from an earlier request before the request is sent on it.
    static curl_socket_t onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int onPrerequest(void* self, char* primaryIp, char* localIp, int primaryPort, int localPort);
    void limitToPublicAddresses();
    UrlErrorCode errorCodeOf(CURLcode code) const;
    void headerLine(std::string_view line);
    void headersComplete();
    void ensureResponse();
    void setMethodAndBody();
    Status setHeaders();
    bool isFollowableRedirect() const;
    Status moveToRedirectTarget();
    void touch() { m_lastActivity = Clock::now(); }
    bool acceptBody(std::size_t bytes);

    UrlRequest m_request;
    bool m_hasUrl;
    Url m_url;
    Sink& m_sink;
    CURL* m_easy = nullptr;
    bool m_handleDirty = false; // The handle holds options that prepare() does not set again.
    curl_slist* m_headerList = nullptr;
    std::size_t m_bodyOffset = 0;
    ResponseHead m_head; // Of the current hop.
    bool m_redirecting = false;
    bool m_responseDelivered = false;
    int m_redirects = 0;
    std::uint64_t m_hopBodyBytes = 0;
    bool m_tooLarge = false; // The reply passed the request's cap and the transfer was aborted for it.
    bool m_refusedAddress = false; // This hop was refused an address off the public internet.
    Clock::time_point m_started = Clock::now();
    Clock::time_point m_lastActivity;
    Error m_error;
};

} // namespace kit
