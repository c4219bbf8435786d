// Which hosts lie on this device, on a private network or on the internet, as browsers tell them
// apart before a page from the internet may reach one.

#include "kit/net/HostScope.h"

#include <gtest/gtest.h>

using kit::HostScope;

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
