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

} // namespace

std::shared_ptr<UrlTransport> UrlTransport::current()
{
    if (auto transport = std::atomic_load(&installedTransport()))
        return transport;
    return CurlTransport::shared();
}

void UrlTransport::install(std::shared_ptr<UrlTransport> transport)
{
    std::atomic_store(&installedTransport(), std::move(transport));
}

} // namespace kit
