/*
 * Opens the curl shared library on first use, fills a table of function pointers from it and sets
 * curl up, ending the process if a step fails. Callers reach the table through curl(), whose
 * static local makes the load happen once. Two atomic flags let other threads ask whether an
 * announced load is still under way without waiting for it.
 */
#include "kit/net/CurlLibrary.h"

#include "kit/foundation/DynamicLibrary.h"
#include "kit/foundation/Log.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace kit {

namespace {

// The library file whose ABI the build's curl headers describe.
constexpr const char* kCurlLibraryFile = "libcurl.so.4";

[[noreturn]] void cannotLoadCurl(const std::string& why)
{
    log::error("http: no curl: " + why);
    std::abort();
}

CurlLibrary openCurl()
{
    auto library = DynamicLibrary::open(kCurlLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (library.isError())
        cannotLoadCurl(library.error().message);
    CurlLibrary loaded;
#define KIT_CURL_RESOLVE(name) library.value().find(loaded.name, "curl_" #name);
    KIT_CURL_FUNCTIONS(KIT_CURL_RESOLVE)
#undef KIT_CURL_RESOLVE
    if (!library.value().missing().empty())
        cannotLoadCurl(std::string(kCurlLibraryFile) + " lacks " + library.value().missing());
    if (loaded.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        cannotLoadCurl("curl_global_init failed");
    return loaded;
}

std::atomic<bool> g_curlLoadBegun { false };
std::atomic<bool> g_curlLoaded { false };

} // namespace

void CurlLibrary::loadingInBackground()
{
    g_curlLoadBegun = true;
}

bool CurlLibrary::isLoadingInBackground()
{
    // Without the first flag, a process that never announced a load would seem to have one
    // pending.
    return g_curlLoadBegun && !g_curlLoaded;
}

const CurlLibrary& curl()
{
    static const CurlLibrary library = openCurl(); // Thread-safe: a second caller waits for the first.
    g_curlLoaded = true;
    return library;
}

} // namespace kit
