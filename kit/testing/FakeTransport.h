#pragma once

// A network backend for tests. Declaring one installs it for the process (until it is destroyed);
// it records every request and answers from a script, asynchronously on the main run loop, with
// delays counted on the installed (manual) clock.
//
//     kit::testing::FakeTransport fake;
//     fake.respond("POST", "/sign/signoninfo.php", R"({"retcode":1,"token":"t2"})");
//     ... start the request; loop.runUntilIdle();
//     EXPECT_EQ(fake.lastRequest().body, "name=a&password=...");
//
// Replies for one method and path are used in the order they were scripted; the last one keeps
// answering until another is scripted for them. A request no script matches goes to the responder function when one is
// set, else gets an empty 404. A reply delayed beyond the request's time-out (or the time its whole transfer may take)
// fails with a time-out instead, and a body larger than the request accepts fails with DataLengthExceedsMaximum.

#include "kit/net/HttpHeaders.h"
#include "kit/net/UrlError.h"
#include "kit/net/UrlTransport.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::testing {

struct FakeReply {
    static FakeReply json(std::string body, int status = 200);
    static FakeReply bytes(std::string body, std::string contentType, int status = 200);
    static FakeReply failure(UrlErrorCode code);

    FakeReply& withStatus(int code);
    FakeReply& withHeader(std::string name, std::string value);
    FakeReply& inChunksOf(std::size_t bytes); // The body arrives as several data events.
    FakeReply& after(double seconds);          // Time on the run loop's clock before the response.

    int status = 200;
    HttpHeaders headers;
    std::string body;
    std::size_t chunkSize = 0; // 0: the whole body in one chunk.
    double delay = 0;
    std::optional<UrlErrorCode> error; // Fails (after the delay) instead of answering.
};

struct FakeRequest {
    std::string method;
    std::string url; // The whole URL text.
    std::string path; // Decoded.
    std::optional<std::string> query;
    HttpHeaders headers;
    std::string body;
    double timeoutInterval = 0;
    bool followsRedirects = true;
};

// The value of one field of a multipart form body; none when the body has no such field.
std::optional<std::string> formField(const std::string& body, const std::string& name);

class FakeTransport {
public:
    using Responder = std::function<FakeReply(const FakeRequest&)>;

    FakeTransport();
    ~FakeTransport(); // Puts back the backend that was in force before.
    FakeTransport(const FakeTransport&) = delete;
    FakeTransport& operator=(const FakeTransport&) = delete;

    // `method` "*" or `path` "*" match any. A text reply is JSON with status 200.
    void respond(std::string method, std::string path, std::string json);
    void respond(std::string method, std::string path, FakeReply reply);
    void respondWith(Responder responder);
    // Bytes of each upload progress step (default 64 KiB).
    void setUploadChunkSize(std::size_t bytes);

    std::vector<FakeRequest> requests() const;
    std::vector<FakeRequest> requestsTo(std::string_view path) const;
    FakeRequest lastRequest() const; // An empty record when nothing was sent.
    std::size_t requestCount() const;
    std::size_t pendingCount() const; // Started, neither answered nor cancelled.
    void clear();                     // Forgets requests and scripts.

private:
    class Backend;
    std::shared_ptr<Backend> m_backend;
    std::shared_ptr<UrlTransport> m_previous;
};

} // namespace kit::testing
