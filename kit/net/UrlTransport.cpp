#include "kit/net/UrlTransport.h"

#include "kit/net/CurlTransport.h"

#include <atomic>

namespace kit {

namespace {

std::shared_ptr<UrlTransport>& installedTransport()
{
    static std::shared_ptr<UrlTransport> transport;
    return transport;
}

// Every request asks for the backend, and an atomic load of a shared pointer takes a lock: the
// process that installs none (the app itself) reads a flag instead.
std::atomic<bool>& anyInstalled()
{
    static std::atomic<bool> installed { false };
    return installed;
}

} // namespace

std::shared_ptr<UrlTransport> UrlTransport::current()
{
    if (!anyInstalled().load(std::memory_order_acquire))
        return CurlTransport::shared();
    if (auto transport = std::atomic_load(&installedTransport()))
        return transport;
    return CurlTransport::shared();
}

void UrlTransport::install(std::shared_ptr<UrlTransport> transport)
{
    bool installing = transport != nullptr;
    std::atomic_store(&installedTransport(), std::move(transport));
    anyInstalled().store(installing, std::memory_order_release);
}

} // namespace kit
