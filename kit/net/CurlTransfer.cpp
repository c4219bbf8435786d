/*
 * Carries one HTTP request over a curl easy handle, one hop at a time, and reports to its sink.
 * The caller runs prepare(), lets curl perform the hop and passes the result to complete(); on
 * FollowRedirect it runs prepare() again, now for the URL and method that complete() left behind.
 * During the hop curl calls the static callbacks, which find the transfer by their data pointer,
 * gather the head, stream the body and restart the idle clock. prepare() clears the state of a
 * hop, while the redirect count and the delivered-response flag last for the whole request.
 */
#include "kit/net/CurlTransfer.h"

#include "kit/foundation/Log.h"
#include "kit/net/CookieStore.h"
#include "kit/net/CurlLibrary.h"
#include "kit/net/HostScope.h"
#include "kit/net/UrlError.h"
#include "kit/net/UrlEscaping.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kit {

namespace {

// complete() counts before it compares, so the sixteenth redirect is still followed and the
// seventeenth fails.
constexpr int kMaximumRedirects = 16;

// Codes without a case here become Unknown, for which errorCodeOf() logs curl's own text so that
// the cause is not lost.
UrlErrorCode urlErrorCodeOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return UrlErrorCode::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return UrlErrorCode::CannotFindHost;
    case CURLE_COULDNT_CONNECT: return UrlErrorCode::CannotConnectToHost;
    case CURLE_UNSUPPORTED_PROTOCOL: return UrlErrorCode::UnsupportedUrl;
    case CURLE_URL_MALFORMAT: return UrlErrorCode::BadUrl;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return UrlErrorCode::NetworkConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS: return UrlErrorCode::HttpTooManyRedirects;
    case CURLE_WEIRD_SERVER_REPLY: return UrlErrorCode::BadServerResponse;
    case CURLE_FILESIZE_EXCEEDED:
        return UrlErrorCode::DataLengthExceedsMaximum;
    case CURLE_SSL_CONNECT_ERROR: return UrlErrorCode::SecureConnectionFailed;
    case CURLE_PEER_FAILED_VERIFICATION: return UrlErrorCode::ServerCertificateUntrusted;
    default: return UrlErrorCode::Unknown;
    }
}

// Curl sends a request through the proxy the environment names for its scheme, if any. The socket
// then leads to the proxy, which resolves the name itself: its address says nothing of where the
// request goes, and browsers, too, count such a connection as public.
bool environmentNamesProxyFor(const Url& url)
{
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    bool secure = url.scheme() == "https";
    // HTTP_PROXY in upper case is left out because curl ignores it too: in a CGI program a
    // client's Proxy field would set that variable.
    return named(secure ? "https_proxy" : "http_proxy") || (secure && named("HTTPS_PROXY")) || named("all_proxy")
        || named("ALL_PROXY");
}

// Curl is C code, through which an exception must not unwind. Whatever a callback throws ends here
// and becomes the return value that makes curl abort the transfer.
template<typename Fn>
size_t guarded(Fn&& fn, size_t failure)
{
    try {
        return fn();
    } catch (...) {
        log::error("a curl callback threw; the transfer is aborted");
        return failure;
    }
}

} // namespace

// m_request must stay declared first: members are initialised in declared order, and the next two
// read it. A request without a URL gets a blank Url, and m_hasUrl lets prepare() report that as
// BadUrl.
CurlTransfer::CurlTransfer(UrlRequest&& request, Sink& sink, CURL* easy)
    : m_request(std::move(request))
    , m_hasUrl(m_request.url.has_value())
    , m_url(std::move(m_request.url).value_or(Url())) // The hops' URL; the request's own is not read again.
    , m_sink(sink)
    , m_easy(easy)
{
}

CurlTransfer::~CurlTransfer()
{
    // The handle goes before the list, since its options still point at the list. After
    // releaseHandle() only the list is left to free.
    if (m_easy)
        curl().easy_cleanup(m_easy);
    curl().slist_free_all(m_headerList);
}

CURL* CurlTransfer::releaseHandle()
{
    // A clean handle is given up without a reset. It keeps its fixed options and a private pointer
    // that is not null, by which the next transfer's prepare() knows that it need not set them
    // again.
    if (m_easy && m_handleDirty)
        curl().easy_reset(m_easy);
    m_handleDirty = false;
    return std::exchange(m_easy, nullptr);
}

// A handle keeps the options that are the same for every transfer from its first prepare() until a
// reset, which also clears the transfer it carries.
bool CurlTransfer::isPrepared(CURL* handle)
{
    // Only whether this is null counts. On a reused handle it may point to an earlier transfer
    // that is gone, so it must not be followed here.
    void* transfer = nullptr;
    curl().easy_getinfo(handle, CURLINFO_PRIVATE, &transfer);
    return transfer != nullptr;
}

CurlTransfer& CurlTransfer::of(CURL* handle)
{
    CurlTransfer* transfer = nullptr;
    curl().easy_getinfo(handle, CURLINFO_PRIVATE, &transfer);
    return *transfer;
}

Status CurlTransfer::prepare()
{
    if (!m_hasUrl)
        return makeUrlError(UrlErrorCode::BadUrl);
    if (!m_url.isHttp() || m_url.host().empty())
        return makeUrlError(UrlErrorCode::UnsupportedUrl);
    // The exchange lowers the flag before setMethodAndBody() and limitToPublicAddresses() may
    // raise it again for this hop.
    if (!m_easy)
        m_easy = curl().easy_init();
    else if (std::exchange(m_handleDirty, false))
        curl().easy_reset(m_easy);
    if (!m_easy)
        return makeUrlError(UrlErrorCode::Unknown);
    // The offset returns to 0 so that a redirect that keeps its method, such as a 307, sends the
    // body again from the start.
    m_bodyOffset = 0;
    m_head.reset();
    m_redirecting = false;
    m_hopBodyBytes = 0;
    m_refusedAddress = false;
    if (!isPrepared(m_easy)) {
        curl().easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
        curl().easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
    }
    // Curl copies the URL string, so the temporary may go, but it keeps the bare pointers set
    // below: this object must outlive the hop.
    curl().easy_setopt(m_easy, CURLOPT_URL, m_url.absoluteString().c_str());
    curl().easy_setopt(m_easy, CURLOPT_PRIVATE, this);
    curl().easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl().easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    // Curl wants milliseconds, so 2.5 seconds become 2500. A value of 0 gives curl's built-in
    // connect limit, not an endless wait.
    curl().easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_request.timeoutInterval * 1000));
    // A length announced past the cap fails before a byte of the body is read.
    curl().easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_request.maximumReplyBytes));
    setMethodAndBody();
    KIT_TRY(setHeaders());
    if (m_request.reachesPublicAddressesOnly && !environmentNamesProxyFor(m_url))
        limitToPublicAddresses();
    // Until the first touch m_lastActivity is the clock's epoch, so deadline() has a meaning only
    // after prepare(). Each later hop gets a full idle interval.
    touch();
    return ok();
}

// Each hop is checked where it connects: a name is judged by the address it leads to, and a
// redirect by its own.
void CurlTransfer::limitToPublicAddresses()
{
    // These callbacks would stay on the handle until a reset, and a later request without the
    // limit must not inherit them.
    m_handleDirty = true;
    curl().easy_setopt(m_easy, CURLOPT_OPENSOCKETFUNCTION, &CurlTransfer::onOpenSocket);
    curl().easy_setopt(m_easy, CURLOPT_OPENSOCKETDATA, this);
    curl().easy_setopt(m_easy, CURLOPT_PREREQFUNCTION, &CurlTransfer::onPrerequest);
    curl().easy_setopt(m_easy, CURLOPT_PREREQDATA, this);
}

// Curl tries the name's next address, if it has one, after a refused one.
curl_socket_t CurlTransfer::onOpenSocket(void* self, curlsocktype, curl_sockaddr* address)
{
    if (addressScopeOf(address->addr, address->addrlen) != HostScope::Public) {
        // To curl this is an address it cannot connect to. When no other is left, the hop ends
        // with CURLE_COULDNT_CONNECT, and the flag tells errorCodeOf() why.
        static_cast<CurlTransfer*>(self)->m_refusedAddress = true;
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype, address->protocol);
}

int CurlTransfer::onPrerequest(void* self, char* primaryIp, char*, int, int)
{
    // primaryIp is the peer's address as text. The abort comes back as CURLE_ABORTED_BY_CALLBACK,
    // the other code that errorCodeOf() pairs with the flag.
    if (hostScopeOf(primaryIp) == HostScope::Public)
        return CURL_PREREQFUNC_OK;
    static_cast<CurlTransfer*>(self)->m_refusedAddress = true;
    return CURL_PREREQFUNC_ABORT;
}

void CurlTransfer::setMethodAndBody()
{
    const std::string& method = m_request.httpMethod;
    // A handle is at GET when it is new, reset, or last carried a plain GET (any other marks it dirty).
    if (method == "GET" && m_request.body.empty())
        return;
    m_handleDirty = true;
    if (method == "HEAD") {
        curl().easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
        return;
    }
    // Everything but HEAD and a GET without a body is built on curl's POST, with the real method
    // name laid over it below: a PUT of 10 bytes is a POST of 10 bytes renamed. Giving the size
    // lets curl announce a length instead of sending chunks.
    curl().easy_setopt(m_easy, CURLOPT_POST, 1L);
    curl().easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
    curl().easy_setopt(m_easy, CURLOPT_READFUNCTION, &CurlTransfer::onRead);
    curl().easy_setopt(m_easy, CURLOPT_READDATA, this);
    curl().easy_setopt(m_easy, CURLOPT_SEEKFUNCTION, &CurlTransfer::onSeek);
    curl().easy_setopt(m_easy, CURLOPT_SEEKDATA, this);
    if (method != "POST")
        curl().easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, method.c_str());
}

Status CurlTransfer::setHeaders()
{
    curl().slist_free_all(m_headerList);
    m_headerList = nullptr;
    // A copy, so that cookies added for this hop's URL do not stay in m_request and pass for the
    // caller's own on the next hop.
    HttpHeaders headers = m_request.headers;
    if (m_request.handlesCookies && !headers.contains("Cookie")) {
        if (auto cookies = CookieStore::shared().cookieHeaderForUrl(m_url))
            headers.set("Cookie", *cookies);
    }
    // The body goes at once; no 100-continue round trip. Without a body curl sends no Expect field,
    // and a request without fields then hands curl no list to search for each field it writes.
    if (!m_request.body.empty() || headers.contains("Expect"))
        headers.set("Expect", "");
    for (const auto& [name, value] : headers.fields()) {
        if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            return makeUrlError(UrlErrorCode::BadUrl); // A header must not smuggle in another one.
        // Curl leaves out a field written "Name:" and sends an empty one for "Name;", so an empty
        // X-Tag becomes "X-Tag;". Expect takes the first form on purpose, which keeps curl from
        // adding its own.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        if (HttpHeaders::namesEqual(name, "Expect"))
            line = name + ":";
        m_headerList = curl().slist_append(m_headerList, line.c_str());
    }
    // Set even when the list is null, or a reused handle would go on pointing at a list already
    // freed.
    curl().easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headerList);
    return ok();
}

size_t CurlTransfer::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    return guarded([&] {
        transfer->touch();
        transfer->headerLine(std::string_view(data, size * count));
        return size * count;
    }, 0);
}

void CurlTransfer::headerLine(std::string_view line)
{
    if (m_head.readLine(line))
        headersComplete();
}

void CurlTransfer::headersComplete()
{
    // Done before the redirect is judged, so that a cookie set by a 302 is in the store when
    // setHeaders() builds the next hop's Cookie field.
    if (m_request.handlesCookies)
        CookieStore::shared().setCookiesFromHeaders(m_url, m_head.headers());
    m_redirecting = isFollowableRedirect();
    // The head of a redirect that will be followed stays hidden from the sink, and the flag keeps
    // a second response from being reported.
    if (m_redirecting || m_responseDelivered)
        return;
    m_responseDelivered = true;
    m_sink.didReceiveResponse(UrlResponse::fromHeaders(m_url, m_head.status(), m_head.takeHeaders()));
}

// A redirect status without a Location field, or on a request that does not follow redirects,
// counts as an ordinary reply and reaches the sink with its body.
bool CurlTransfer::isFollowableRedirect() const
{
    static constexpr int kRedirects[] = { 301, 302, 303, 307, 308 };
    bool isRedirect = std::find(std::begin(kRedirects), std::end(kRedirects), m_head.status()) != std::end(kRedirects);
    return m_request.followsRedirects && isRedirect && m_head.headers().contains("Location");
}

size_t CurlTransfer::onWrite(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    return guarded([&] {
        transfer->touch();
        // Asked before acceptBody() because curl hands a paused chunk over again: counted first, a
        // chunk of 1000 bytes deferred once would weigh 2000 against the cap.
        if (!transfer->m_redirecting && size * count > 0 && transfer->m_sink.defersData(size * count))
            return size_t { CURL_WRITEFUNC_PAUSE };
        // A followed redirect's body is counted against the cap as well, though the sink does not
        // get it.
        if (!transfer->acceptBody(size * count))
            return size_t { 0 }; // Curl aborts the transfer.
        if (!transfer->m_redirecting && size * count > 0)
            transfer->m_sink.didReceiveData(std::string_view(data, size * count));
        return size * count;
    }, 0);
}

// A reply without a length (or with a false one) is counted as it comes.
bool CurlTransfer::acceptBody(std::size_t bytes)
{
    // A reply of exactly the cap passes: with a cap of 100, chunks of 60 and 40 are taken and one
    // more byte aborts. Nothing of the chunk that crosses the cap reaches the sink.
    m_hopBodyBytes += bytes;
    m_tooLarge = m_hopBodyBytes > m_request.maximumReplyBytes;
    return !m_tooLarge;
}

size_t CurlTransfer::onRead(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    return guarded([&] {
        transfer->touch();
        const std::string& body = transfer->m_request.body;
        // The offset stays within the body here and in onSeek(), so the subtraction cannot wrap. A
        // body of 10 bytes read through a buffer of 4 goes as 4, 4 and 2; a further call gives 0,
        // the end of the body.
        size_t n = std::min(size * count, body.size() - transfer->m_bodyOffset);
        body.copy(data, n, transfer->m_bodyOffset);
        transfer->m_bodyOffset += n;
        if (n > 0)
            transfer->m_sink.didSendBodyData(static_cast<long long>(transfer->m_bodyOffset), static_cast<long long>(body.size()));
        return n;
    }, static_cast<size_t>(CURL_READFUNC_ABORT));
}

// Curl rewinds the body when it has to send it again, for instance after a kept connection turned
// out to be closed. The sink may then hear a smaller total than before.
int CurlTransfer::onSeek(void* self, curl_off_t offset, int origin)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    if (origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > transfer->m_request.body.size())
        return CURL_SEEKFUNC_CANTSEEK;
    transfer->m_bodyOffset = static_cast<size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

CurlTransfer::Next CurlTransfer::complete(CURLcode code)
{
    // A failure is final even in the middle of a body, so the sink may already hold a response and
    // some data when Failed is returned.
    if (code != CURLE_OK) {
        m_error = makeUrlError(errorCodeOf(code));
        return Next::Failed;
    }
    if (!m_redirecting) {
        ensureResponse();
        return Next::Finished;
    }
    if (++m_redirects > kMaximumRedirects) {
        m_error = makeUrlError(UrlErrorCode::HttpTooManyRedirects);
        return Next::Failed;
    }
    auto moved = moveToRedirectTarget();
    if (moved.isError()) {
        m_error = moved.error();
        return Next::Failed;
    }
    return Next::FollowRedirect;
}

UrlErrorCode CurlTransfer::errorCodeOf(CURLcode code) const
{
    // A refused address is the failure only when curl could connect nowhere else.
    bool refused = m_refusedAddress && (code == CURLE_COULDNT_CONNECT || code == CURLE_ABORTED_BY_CALLBACK);
    // The cap comes first: the abort by onWrite() reaches here as a write error, which
    // urlErrorCodeOf() would turn into Unknown.
    auto urlCode = m_tooLarge ? UrlErrorCode::DataLengthExceedsMaximum
        : refused             ? UrlErrorCode::CannotConnectToHost
                              : urlErrorCodeOf(code);
    if (refused)
        log::warning("http: " + m_url.host()
            + " leads to this device or a private network, which the request may not reach; it failed");
    if (urlCode == UrlErrorCode::DataLengthExceedsMaximum)
        log::warning("http: a reply from " + m_url.host() + " passed its cap of "
            + std::to_string(m_request.maximumReplyBytes) + " bytes; the request failed");
    if (urlCode == UrlErrorCode::Unknown)
        log::warning(std::string("curl: ") + curl().easy_strerror(code));
    return urlCode;
}

Status CurlTransfer::moveToRedirectTarget()
{
    char* target = nullptr;
    // Curl gives the Location field resolved against the hop's URL. The string belongs to the
    // handle, so it is read before prepare() touches the handle again.
    curl().easy_getinfo(m_easy, CURLINFO_REDIRECT_URL, &target);
    auto url = target ? Url::parse(url::escapeUrlText(target)) : std::nullopt;
    if (!url)
        return makeUrlError(UrlErrorCode::BadServerResponse);
    m_url = *url;
    // A POST answered with 302 goes on as a GET without its body and the fields that describe it,
    // while a 307 sends it again unchanged. GET and HEAD stay as they are for any status.
    bool keepsMethod = m_head.status() == 307 || m_head.status() == 308;
    if (!keepsMethod && m_request.httpMethod != "GET" && m_request.httpMethod != "HEAD") {
        m_request.httpMethod = "GET";
        m_request.body.clear();
        m_request.headers.remove("Content-Type");
        m_request.headers.remove("Content-Length");
    }
    return ok();
}

void CurlTransfer::ensureResponse()
{
    // Nothing delivered by now means that headersComplete() never accepted a final head, so the
    // response is built from whatever m_head holds.
    if (m_responseDelivered)
        return;
    m_responseDelivered = true;
    m_sink.didReceiveResponse(UrlResponse::fromHeaders(m_url, m_head.status(), m_head.takeHeaders()));
}

CurlTransfer::Clock::time_point CurlTransfer::deadline() const
{
    auto after = [](Clock::time_point from, double seconds) {
        // A limit of zero or less means none. About 31 years stand in for it, as adding to a time
        // point near the clock's maximum would overflow.
        auto interval = std::chrono::duration<double>(seconds > 0 ? seconds : 1e9);
        return from + std::chrono::duration_cast<Clock::duration>(interval);
    };
    // m_started dates from construction and spans all hops. With an idle limit of 60 seconds, a
    // total of 100 and the last byte at 70, the choice is between 130 and 100, and 100 wins.
    return std::min(after(m_lastActivity, m_request.timeoutInterval), after(m_started, m_request.totalTimeoutInterval));
}

std::optional<double> CurlTransfer::secondsLeft() const
{
    if (m_request.totalTimeoutInterval <= 0)
        return std::nullopt;
    std::chrono::duration<double> spent = Clock::now() - m_started;
    // Held at 0 once the time is up: 31 seconds into a limit of 30 gives 0, not -1.
    return std::max(0.0, m_request.totalTimeoutInterval - spent.count());
}

} // namespace kit
