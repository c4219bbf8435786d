/*
 * Maps a URL loading failure code to a fixed English text and pairs the two in the Error handed to
 * callers.
 */
#include "kit/net/UrlError.h"

namespace kit {

const char* describeUrlError(UrlErrorCode code)
{
    // With no default label, a compiler that warns about unhandled enumerators can point out a
    // code that was added to the enum without a text here.
    switch (code) {
    case UrlErrorCode::Cancelled: return "cancelled";
    case UrlErrorCode::BadUrl: return "bad URL";
    case UrlErrorCode::TimedOut: return "The request timed out.";
    case UrlErrorCode::UnsupportedUrl: return "unsupported URL";
    case UrlErrorCode::CannotFindHost: return "A server with the specified hostname could not be found.";
    case UrlErrorCode::CannotConnectToHost: return "Could not connect to the server.";
    case UrlErrorCode::NetworkConnectionLost: return "The network connection was lost.";
    case UrlErrorCode::HttpTooManyRedirects: return "too many HTTP redirects";
    case UrlErrorCode::ResourceUnavailable: return "The requested resource couldn't be retrieved.";
    case UrlErrorCode::NotConnectedToInternet: return "The Internet connection appears to be offline.";
    case UrlErrorCode::BadServerResponse: return "The server returned an invalid response.";
    case UrlErrorCode::DataLengthExceedsMaximum:
        return "The server's reply is larger than this request accepts.";
    case UrlErrorCode::SecureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case UrlErrorCode::ServerCertificateUntrusted: return "The certificate for this server is invalid.";
    // Unknown leaves the switch and shares the last return with integers cast to the enum that
    // match no enumerator, so the result is never null.
    case UrlErrorCode::Unknown: break;
    }
    return "An unknown error occurred.";
}

Error makeUrlError(UrlErrorCode code)
{
    // The Error keeps the enum's own number: TimedOut gives -1001.
    return Error { static_cast<int>(code), describeUrlError(code) };
}

} // namespace kit
