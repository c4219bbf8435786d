#pragma once

// Where a host of a URL lies: on this device (loopback), on a private network (the private,
// link-local and unique-local ranges), or on the public internet, as browsers tell them apart
// before a public page may reach a private address. hostScopeOf reads only what the host text
// itself says: an address, in any form the resolver accepts ("127.1", "0x7f000001"), or
// "localhost" and its subdomains; a name is public whatever it resolves to. Where the name leads is
// told by the address a socket connects to (addressScopeOf), by the same ranges.

#include <sys/socket.h>

#include <string_view>

namespace kit {

enum class HostScope { Loopback, Private, Public };

HostScope hostScopeOf(std::string_view host);
// An IPv4 address written as IPv6 ("::ffff:127.0.0.1") lies where that IPv4 address does. An
// address of another family, or one shorter than its family's, is not on the internet: Private.
HostScope addressScopeOf(const sockaddr& address, socklen_t length);

} // namespace kit
