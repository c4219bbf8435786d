/*
 * Sorts a host name or a socket address into loopback, private or public scope. Both entry points
 * reduce their input to raw address bytes and share the same range checks, so a literal and the
 * address connected to get the same answer. Nothing is looked up: a name that is neither localhost
 * nor a numeric address counts as public.
 */
#include "kit/net/HostScope.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace kit {

namespace {

HostScope scopeOfIpv4(std::uint32_t address)
{
    auto octet = [address](int index) { return (address >> (24 - 8 * index)) & 0xFFu; };
    if (octet(0) == 127 || address == 0)
        return HostScope::Loopback;
    bool isPrivate = octet(0) == 10 || octet(0) == 0 || (octet(0) == 172 && (octet(1) & 0xF0u) == 16)
        || (octet(0) == 192 && octet(1) == 168) || (octet(0) == 169 && octet(1) == 254)
        || (octet(0) == 100 && (octet(1) & 0xC0u) == 64);
    return isPrivate ? HostScope::Private : HostScope::Public;
}

HostScope scopeOfIpv6(const std::array<std::uint8_t, 16>& bytes)
{
    bool zeroHead = true;
    for (int i = 0; i < 10; ++i)
        zeroHead = zeroHead && bytes[static_cast<std::size_t>(i)] == 0;
    if (zeroHead && bytes[10] == 0xFF && bytes[11] == 0xFF) // An IPv4 address written as IPv6.
        return scopeOfIpv4(static_cast<std::uint32_t>(bytes[12]) << 24 | static_cast<std::uint32_t>(bytes[13]) << 16
            | static_cast<std::uint32_t>(bytes[14]) << 8 | bytes[15]);
    bool zeroBody = zeroHead && bytes[10] == 0 && bytes[11] == 0 && bytes[12] == 0 && bytes[13] == 0 && bytes[14] == 0;
    if (zeroBody && bytes[15] <= 1)
        return HostScope::Loopback; // "::1", and "::" that reaches this device too.
    // Masks for fc00::/7 and fe80::/10; febf:: still matches, fec0:: does not.
    if ((bytes[0] & 0xFEu) == 0xFC || (bytes[0] == 0xFE && (bytes[1] & 0xC0u) == 0x80))
        return HostScope::Private;
    return HostScope::Public;
}

std::string loweredHost(std::string_view host)
{
    std::string lower(host);
    for (auto& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // "localhost." names the same host as "localhost".
    while (!lower.empty() && lower.back() == '.')
        lower.pop_back();
    return lower;
}

} // namespace

HostScope hostScopeOf(std::string_view host)
{
    auto name = loweredHost(host);
    if (name == "localhost" || name.ends_with(".localhost"))
        return HostScope::Loopback;
    // inet_aton, unlike inet_pton, also takes short, hex and octal forms: "127.1" and "0x7f000001"
    // both give 127.0.0.1.
    in_addr v4 {};
    if (inet_aton(name.c_str(), &v4) != 0)
        return scopeOfIpv4(ntohl(v4.s_addr));
    std::array<std::uint8_t, 16> v6 {};
    if (inet_pton(AF_INET6, name.c_str(), v6.data()) == 1)
        return scopeOfIpv6(v6);
    return HostScope::Public;
}

HostScope addressScopeOf(const sockaddr& address, socklen_t length)
{
    if (address.sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
        sockaddr_in v4 {};
        std::memcpy(&v4, &address, sizeof v4);
        return scopeOfIpv4(ntohl(v4.sin_addr.s_addr));
    }
    if (address.sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
        sockaddr_in6 v6 {};
        std::memcpy(&v6, &address, sizeof v6);
        std::array<std::uint8_t, 16> bytes {};
        std::memcpy(bytes.data(), &v6.sin6_addr, bytes.size());
        return scopeOfIpv6(bytes);
    }
    // Another family or a truncated address is not reported as public.
    return HostScope::Private;
}

} // namespace kit
