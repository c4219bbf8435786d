#pragma once

// Digests and secrets of the stand-in service. What the client sends as a credential is never
// stored as it is: passwords and other low-entropy secrets keep a salted PBKDF2 hash, random
// tokens and permissions an unsalted SHA-256 (they carry enough entropy of their own).

#include "kit/foundation/Digest.h"

#include <string>
#include <string_view>

namespace devservice {

using kit::digest::md5Hex;
using kit::digest::sha1Hex;
std::string sha256Hex(std::string_view text);
std::string hmacSha256Hex(std::string_view key, std::string_view text);

// `bytes` random bytes from the system's generator, as lower-case hexadecimal.
std::string randomHex(size_t bytes);
// A random decimal number of `digits` digits (leading zeros kept).
std::string randomDigits(size_t digits);

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" of `secret` under a fresh salt.
std::string hashSecret(std::string_view secret);
// Whether `secret` matches a text made by hashSecret(); malformed texts match nothing.
bool verifySecret(std::string_view secret, std::string_view stored);

// Compares in time independent of where the texts differ.
bool equalInConstantTime(std::string_view a, std::string_view b);

} // namespace devservice
