#pragma once

// libcurl, opened when the process first needs it rather than when it starts: curl brings some
// thirty libraries of its own (two TLS stacks, HTTP/2, SSH, LDAP, Kerberos, SASL, IDN, ...), and
// mapping, relocating and setting them up was a third of a cold start. A program opens it on a
// worker as it starts, while its first screen is built, and the requests that screen makes start
// once the load is done (CurlTransport).
//
// The network code calls curl through curl().name(...) in place of curl_name(...). A process whose
// libcurl cannot be loaded ends with the loader's message at its first use, as it did at its start
// when curl was linked in.

#include <curl/curl.h>

// The curl functions the network code calls, by their names without the "curl_" prefix.
#define KIT_CURL_FUNCTIONS(X)                                                                                          \
    X(global_init)                                                                                                     \
    X(easy_init)                                                                                                       \
    X(easy_cleanup)                                                                                                    \
    X(easy_reset)                                                                                                      \
    X(easy_setopt)                                                                                                     \
    X(easy_getinfo)                                                                                                    \
    X(easy_perform)                                                                                                    \
    X(easy_pause)                                                                                                      \
    X(easy_strerror)                                                                                                   \
    X(multi_init)                                                                                                      \
    X(multi_cleanup)                                                                                                   \
    X(multi_setopt)                                                                                                    \
    X(multi_add_handle)                                                                                                \
    X(multi_remove_handle)                                                                                             \
    X(multi_socket_action)                                                                                             \
    X(multi_timeout)                                                                                                   \
    X(multi_info_read)                                                                                                 \
    X(slist_append)                                                                                                    \
    X(slist_free_all)                                                                                                  \
    X(getdate)

namespace kit {

struct CurlLibrary {
#define KIT_CURL_DECLARE(name) decltype(&::curl_##name) name = nullptr;
    KIT_CURL_FUNCTIONS(KIT_CURL_DECLARE)
#undef KIT_CURL_DECLARE

    // Tells that a worker is about to load the library (calls curl()): until it has, requests
    // wait for it without holding up the main thread.
    static void loadingInBackground();
    // Whether a load announced by loadingInBackground() has not finished yet.
    static bool isLoadingInBackground();
};

// The library, opened and set up (curl_global_init) once for the process, on first use.
const CurlLibrary& curl();

} // namespace kit
