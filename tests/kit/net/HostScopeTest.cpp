// Which hosts lie on this device, on a private network or on the internet, as browsers tell them
// apart before a page from the internet may reach one.

#include "kit/net/HostScope.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>

using kit::HostScope;

// Two table-driven tests pin down how a host is sorted into loopback, private or public. The first
// passes text to hostScopeOf, covering both names and numeric addresses. The second turns text
// into a binary socket address with inet_pton and passes it to addressScopeOf with its length. The
// tables share many ranges, so a change to one function's ranges probably needs the same change in
// the other.
TEST(HostScopeTest, addressesInEveryFormTheResolverAcceptsAndLocalNames)
{
    struct Case {
        const char* host;
        HostScope scope;
    };
    const Case cases[] = {
        { "127.0.0.1", HostScope::Loopback },
        { "127.1", HostScope::Loopback },
        { "2130706433", HostScope::Loopback },
        { "0x7f000001", HostScope::Loopback },
        { "0.0.0.0", HostScope::Loopback },
        { "localhost", HostScope::Loopback },
        { "LocalHost.", HostScope::Loopback },
        { "pages.localhost", HostScope::Loopback },
        { "::1", HostScope::Loopback },
        { "10.1.2.3", HostScope::Private },
        { "172.16.0.1", HostScope::Private },
        { "172.31.255.255", HostScope::Private },
        { "192.168.1.1", HostScope::Private },
        { "169.254.1.1", HostScope::Private },
        { "100.64.0.1", HostScope::Private },
        { "fe80::1", HostScope::Private },
        { "fd00::5", HostScope::Private },
        { "::ffff:10.0.0.1", HostScope::Private },
        { "::ffff:127.0.0.1", HostScope::Loopback },
        { "172.32.0.1", HostScope::Public },
        { "8.8.8.8", HostScope::Public },
        { "2001:db8::1", HostScope::Public },
        { "localhost.example", HostScope::Public },
        { "pages.example", HostScope::Public },
    };
    for (const auto& [host, scope] : cases)
        EXPECT_EQ(kit::hostScopeOf(host), scope) << host;
}

// What a socket connects to, as curl hands it over: the same ranges, read from the address itself.
TEST(HostScopeTest, socketAddressesOfEachFamilyAndAnIpv4AddressWrittenAsIpv6)
{
    struct Case {
        const char* address;
        HostScope scope;
    };
    const Case cases[] = {
        { "127.0.0.1", HostScope::Loopback },
        { "127.255.0.9", HostScope::Loopback },
        { "0.0.0.0", HostScope::Loopback },
        { "10.0.0.2", HostScope::Private },
        { "192.168.1.5", HostScope::Private },
        { "169.254.169.254", HostScope::Private },
        { "8.8.8.8", HostScope::Public },
        { "::1", HostScope::Loopback },
        { "::", HostScope::Loopback },
        { "fe80::1", HostScope::Private },
        { "fd12:3456::1", HostScope::Private },
        { "fc00::1", HostScope::Private },
        { "::ffff:127.0.0.1", HostScope::Loopback },
        { "::ffff:192.168.0.1", HostScope::Private },
        { "::ffff:8.8.8.8", HostScope::Public },
        { "2001:4860:4860::8888", HostScope::Public },
    };
    for (const auto& [text, scope] : cases) {
        // Zeroed and large enough for either family, so port, flow and scope fields stay zero.
        sockaddr_storage storage {};
        socklen_t length = 0;
        if (auto* v4 = reinterpret_cast<sockaddr_in*>(&storage); inet_pton(AF_INET, text, &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            length = sizeof(sockaddr_in);
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            // A mistyped row ends the whole test here, before an unfilled address can be judged.
            ASSERT_EQ(inet_pton(AF_INET6, text, &v6->sin6_addr), 1) << text;
            v6->sin6_family = AF_INET6;
            length = sizeof(sockaddr_in6);
        }
        const auto& address = reinterpret_cast<const sockaddr&>(storage);
        EXPECT_EQ(kit::addressScopeOf(address, length), scope) << text;
        // Cut short, or of a family that reaches no host, an address is not taken for a public one.
        EXPECT_EQ(kit::addressScopeOf(address, length - 1), HostScope::Private) << text;
    }
    // A Unix socket address passed at full length, so only its family can decide the result.
    sockaddr_un local {};
    local.sun_family = AF_UNIX;
    EXPECT_EQ(kit::addressScopeOf(reinterpret_cast<const sockaddr&>(local), sizeof local), HostScope::Private);
}
