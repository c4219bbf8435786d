#pragma once

// Where a host of a URL lies: on this device (loopback), on a private network (the private,
// link-local and unique-local ranges), or on the public internet, as browsers tell them apart
// before a public page may reach a private address. Only what the host text itself says is read:
// an address, in any form the resolver accepts ("127.1", "0x7f000001"), or "localhost" and its
// subdomains; a name is public whatever it resolves to.

#include <string_view>

namespace kit {

enum class HostScope { Loopback, Private, Public };

HostScope hostScopeOf(std::string_view host);

} // namespace kit
