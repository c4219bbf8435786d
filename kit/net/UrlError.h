#pragma once

// Failures of URL loading: the platform's error codes, each with its localized description.

#include "kit/foundation/Result.h"

namespace kit {

enum class UrlErrorCode : int {
    Unknown = -1,
    Cancelled = -999,
    BadUrl = -1000,
    TimedOut = -1001,
    UnsupportedUrl = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    HttpTooManyRedirects = -1007,
    ResourceUnavailable = -1008,
    NotConnectedToInternet = -1009,
    BadServerResponse = -1011,
    DataLengthExceedsMaximum = -1103,
    SecureConnectionFailed = -1200,
    ServerCertificateUntrusted = -1202,
};

Error makeUrlError(UrlErrorCode code);
const char* describeUrlError(UrlErrorCode code);

} // namespace kit
