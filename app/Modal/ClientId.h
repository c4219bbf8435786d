#pragma once

#include <cstdint>

namespace zelmora {

// The number the service knows this program by: most requests and the sign-on send it as their
// "clientid", and the registration and VIP hashes mix it in, as a constant whatever the device
// record's client id says.
inline constexpr std::uint32_t kClientId = 11;

} // namespace zelmora
